#pragma once

#include "IApplicationSubModel.h"
#include "IMetadataManager.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QString>

class IPathManager;

// The metadata side files of the user files on the data partition and the instrument's
// own description. A document ties a file to the alignment work it belongs to: the kind
// of test and the site or path come from the file name, the device facts from the
// settings, the work-order facts from the stored work order the writer names.
class MetadataManager : public IMetadataManager, public IApplicationSubModel
{
public:
    enum class TestKind
    {
        Antenna = 0,
        Path = 1
    };
    enum class FileFormat
    {
        Pdf = 0,
        Csv = 1,
        Json = 2,
        Image = 3,
        Other = 4
    };
    // What a file's name alone tells about it.
    struct FileClassification
    {
        QString identifier;        // site or path of a report; empty for other files
        bool hasTestKind = false;  // set for report names only
        TestKind testKind = TestKind::Antenna;
        FileFormat format = FileFormat::Other;
        bool testData = false;     // a report file
    };

    MetadataManager() = default;
    ~MetadataManager() override = default;
    MetadataManager(const MetadataManager&) = delete;
    MetadataManager& operator=(const MetadataManager&) = delete;

    bool WriteMetadata(MetadataOptions* options) override;
    QJsonObject GetMetadata(QString path, bool* found) override;
    bool DeleteMetadata(QString path) override;
    QJsonObject GetTechInfo() override;

    // Keeps the application model and clears what interrupted writes left in the report
    // folders.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    // Whether the path lies among the user files; *resolvedPath receives it with its links
    // resolved, the form every file access then uses.
    bool IsUserFile(const QString& path, QString* resolvedPath = nullptr);
    // The side file of a file: "." + name + ".metadata" in the same folder.
    static QString MetadataFilePath(const QString& path);
    static FileClassification ClassifyFile(const QString& fileName);
    static QString ExtractLeadingIdentifier(const QString& baseName);
    static QString MetadataTypeName(const FileClassification* classification);
    static QString MetadataMimeType(const FileClassification* classification);
    QJsonObject BuildMetadata(MetadataOptions* options, bool* ok);

private:
    IPathManager* Paths() const;
    // The site or path of a report file that lies in its report folder ("<id>-A-Report"
    // or "<id>-M-Report" in the reports folder, the file named after the identifier);
    // empty for any other file.
    QString ReportFolderIdentifier(const QFileInfo& file, TestKind kind) const;
    // The stored work order's workflow, as stored (its tests are not needed here).
    QJsonObject StoredWorkflow(const QString& workOrderId, bool* found) const;
    void LogError(const QString& message, int line) const;

    IApplicationModel* m_applicationModel = nullptr;
};
