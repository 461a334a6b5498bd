#pragma once

#include "IConstructable.h"

#include <QJsonObject>
#include <QString>

// Builds the office's default job templates: a template base and a list of input
// templates become one template per input, whose job-manager attributes each carry the
// expression that validates their entry ("regExp") and an "editable" mark. A developer
// tool: it reads and writes fixed files in the developer's home folder.
class JobTemplateGenerator final : public IConstructable
{
public:
    enum class KeyClass
    {
        Bad,
        Identifier,
        Azimuth,
        TiltAndRoll,
        Latitude,
        Longitude
    };

    JobTemplateGenerator() = default;

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    // Reads the two input files and replaces the output whole; any failure leaves the
    // previous output as it was.
    void GenerateJobTemplate();

    // One generated template: the base with the input's annotated attributes as its
    // workflow's "jobManagerAttributes". *valid is false (and the result empty) when an
    // attribute key is of no known class.
    static QJsonObject AnnotateJobManagerAttributes(QJsonObject templateBase, QJsonObject inputTemplate, bool* valid);
    static KeyClass ClassifyAttributeKey(const QString& key);
    // The validation expression of a key class; empty for Bad.
    static QString ExpressionFor(KeyClass keyClass);

    static QString TemplateBasePath();
    static QString InputTemplatesPath();
    static QString OutputPath();

private:
    IApplicationModel* m_applicationModel = nullptr;
};
