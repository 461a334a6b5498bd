/*
 * Turns a template base and a list of input templates into one job-template file.
 * GenerateJobTemplate reads and parses both files, passes the base and each input template to
 * AnnotateJobManagerAttributes, and writes the templates that pass under "cdm". Annotation
 * classifies each attribute key against an ordered table of whole-key patterns
 * (ClassifyAttributeKey) and attaches the validation expression of the key's class
 * (ExpressionFor). A key of no class rejects that whole input template. The static helpers never
 * touch the stored application model, so they can run without Construct.
 */
#include "JobTemplateGenerator.h"

#include "AtomicFile.h"
#include "DevicePath.h"
#include "OutsideJson.h"
#include "QtJson.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QVector>

namespace
{
// Pairs a key pattern with the class it assigns. A pattern's index in KeyPatterns is also its
// index in the compiled list in ClassifyAttributeKey, so the two must stay in step.
struct KeyPattern
{
    const char* pattern;
    JobTemplateGenerator::KeyClass keyClass;
};

// Tried in this order; the first that matches the whole key decides.
const KeyPattern KeyPatterns[] = {
    {R"re(^sector(\d)antenna(\d)$)re", JobTemplateGenerator::KeyClass::Identifier},
    {R"re(^siteId$)re", JobTemplateGenerator::KeyClass::Identifier},
    {R"re(^sector(\d)$)re", JobTemplateGenerator::KeyClass::Identifier},
    {R"re(^sector(\d)target(\d)Azimuth$)re", JobTemplateGenerator::KeyClass::Azimuth},
    {R"re(^sector(\d)target(\d)Tilt$)re", JobTemplateGenerator::KeyClass::TiltAndRoll},
    {R"re(^sector(\d)target(\d)Roll$)re", JobTemplateGenerator::KeyClass::TiltAndRoll},
    {R"re(^targetLatitude(\d)$)re", JobTemplateGenerator::KeyClass::Latitude},
    {R"re(^targetLongitude(\d)$)re", JobTemplateGenerator::KeyClass::Longitude},
};
}

void JobTemplateGenerator::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void JobTemplateGenerator::Shutdown()
{
}

QString JobTemplateGenerator::TemplateBasePath()
{
    return DevicePath::Map(QStringLiteral("/home/dev/template_base.json"));
}

QString JobTemplateGenerator::InputTemplatesPath()
{
    return DevicePath::Map(QStringLiteral("/home/dev/input_templates.json"));
}

QString JobTemplateGenerator::OutputPath()
{
    return DevicePath::Map(QStringLiteral("/home/dev/default-site-template.json"));
}

// Nothing is written unless both files open and parse. Input templates that fail annotation are
// dropped one at a time, so a run where every element is bad still writes a file with an empty
// "cdm" array.
void JobTemplateGenerator::GenerateJobTemplate()
{
    if (!QFile::exists(TemplateBasePath()) || !QFile::exists(InputTemplatesPath())) {
        qDebug() << "One of the files needed for template generation doesn't exist";
        return;
    }
    QFile baseFile(TemplateBasePath());
    if (!baseFile.open(QIODevice::ReadOnly)) {
        qDebug() << "Couldn't open template base file";
        return;
    }
    QFile inputFile(InputTemplatesPath());
    if (!inputFile.open(QIODevice::ReadOnly)) {
        qDebug() << "Couldn't open input file";
        return;
    }
    QJsonParseError error;
    const QJsonDocument base = OutsideJson::Parse(baseFile.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug() << "Template base parse error occured";
        return;
    }
    const QJsonDocument input = OutsideJson::Parse(inputFile.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug() << "Input file parse error occured";
        return;
    }

    const QJsonObject templateBase = base.object();
    const QJsonArray inputTemplates = input.object().value(QStringLiteral("inputTemplates")).toArray();
    QJsonArray generated;
    for (const QJsonValue& element : inputTemplates) {
        bool valid = false;
        // An element that is not an object becomes an empty object. It has no attributes, so it
        // passes as a valid, unchanged copy of the base.
        const QJsonObject annotated = AnnotateJobManagerAttributes(templateBase, element.toObject(), &valid);
        if (valid)
            generated.append(annotated);
        else
            qDebug() << "Element was bad";
    }
    const QJsonObject output{{QStringLiteral("cdmVersion"), QStringLiteral("2.1")},
                             {QStringLiteral("cdm"), generated}};
    // Replaced whole, so that a failed write keeps the templates generated before.
    if (!AtomicFile::Write(OutputPath(), QtJson::Indented(output)))
        qDebug() << "Couldn't open output file";
}

// Both objects arrive by value, so each call changes only its own copy of the base. Only the
// input's "jobManagerAttributes" is used. *valid becomes true only after every key is classified,
// so one unknown key rejects the whole template.
QJsonObject JobTemplateGenerator::AnnotateJobManagerAttributes(QJsonObject templateBase, QJsonObject inputTemplate,
                                                               bool* valid)
{
    if (!valid) {
        qDebug() << "Bad valid pointer";
        return QJsonObject();
    }
    *valid = false;
    const QJsonObject attributes = inputTemplate.value(QStringLiteral("jobManagerAttributes")).toObject();
    QJsonObject annotated;
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it) {
        const KeyClass keyClass = ClassifyAttributeKey(it.key());
        if (keyClass == KeyClass::Bad) {
            qDebug().noquote() << it.key() + QStringLiteral(" was bad");
            return QJsonObject();
        }
        // An attribute value that is not an object becomes an empty object, which still receives
        // both annotations; "editable" is the string "true", not a JSON boolean.
        QJsonObject attribute = it.value().toObject();
        attribute.insert(QStringLiteral("regExp"), ExpressionFor(keyClass));
        attribute.insert(QStringLiteral("editable"), QStringLiteral("true"));
        annotated.insert(it.key(), attribute);
    }
    *valid = true;
    // A base without a "workflow" object gets a new one. An existing "jobManagerAttributes" there
    // is replaced, while the workflow's other members are kept.
    QJsonObject workflow = templateBase.value(QStringLiteral("workflow")).toObject();
    workflow.insert(QStringLiteral("jobManagerAttributes"), annotated);
    templateBase.insert(QStringLiteral("workflow"), workflow);
    return templateBase;
}

// Example: "sector1target2Azimuth" fails the first three patterns and matches the fourth, giving
// Azimuth. "sector12" matches none, since each (\d) takes a single digit, and gives Bad.
JobTemplateGenerator::KeyClass JobTemplateGenerator::ClassifyAttributeKey(const QString& key)
{
    static const QVector<QRegularExpression> compiled = [] {
        QVector<QRegularExpression> expressions;
        for (const KeyPattern& candidate : KeyPatterns)
            expressions.append(QRegularExpression(QString::fromLatin1(candidate.pattern)));
        return expressions;
    }();
    for (int i = 0; i < compiled.size(); ++i) {
        // The whole key: "$" alone would also let a key end in a line feed.
        const QRegularExpressionMatch match = compiled[i].match(key);
        if (match.hasMatch() && match.capturedLength(0) == key.size())
            return KeyPatterns[i].keyClass;
    }
    return KeyClass::Bad;
}

// Worked ranges: Azimuth takes whole numbers 0 to 359 ("360" fails, since a leading 3 allows only
// 0–5 next). TiltAndRoll takes a signed 0 to 89.9 with at most one decimal. Latitude takes a
// signed 0 to 89 that must carry one to six decimals, so "45" fails. Longitude takes a signed 0 to
// 179 with one to six decimals.
QString JobTemplateGenerator::ExpressionFor(KeyClass keyClass)
{
    switch (keyClass) {
    case KeyClass::Identifier: return QString::fromLatin1(R"re(^[\w\d-\(\)\$@\.!';]{1,24}$)re");
    case KeyClass::Azimuth: return QString::fromLatin1(R"re(^(3[0-5][0-9]|[1-2]?[0-9]?[0-9])$)re");
    case KeyClass::TiltAndRoll: return QString::fromLatin1(R"re(^[-+]?([0-8]?[0-9]\.[0-9]|[0-8]?[0-9])$)re");
    case KeyClass::Latitude: return QString::fromLatin1(R"re(^[-+]?[0-8]?[0-9]\.[0-9]{1,6}$)re");
    case KeyClass::Longitude: return QString::fromLatin1(R"re(^[-+]?(1[0-7][0-9]|[1-9]?[0-9])\.{1}\d{1,6}$)re");
    case KeyClass::Bad: break;
    }
    return QString();
}
