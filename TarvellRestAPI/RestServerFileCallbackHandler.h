#pragma once

#include "IConstructable.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>

class AtomicFile;
class IApplicationModel;

// Receives the parts of one upload from the multipart parser: the first part is a JSON
// descriptor naming the target file among the user files, the following part is the
// file's content. The content goes to a temporary file beside the target and replaces
// the target only once its part has ended whole and the body has arrived whole
// (Complete), so a failed or interrupted upload leaves the file that was there untouched.
// A further file part takes the place of the one before, so the file ends with the last
// part's bytes.
class RestServerFileCallbackHandler : public IConstructable
{
public:
    // What the handler is doing.
    enum State
    {
        WaitingForDescriptor = 0,
        ReadingDescriptor = 1,
        WritingFile = 2,
        Failed = 4
    };

    // The descriptor is a small JSON object; anything larger is refused rather than
    // collected without end.
    static const int MaximumDescriptorSize = 64 * 1024;
    // Without a declared size the room on the partition is asked for again before each
    // further piece of this size is written.
    static const qint64 SpaceStep = 5000000;

    RestServerFileCallbackHandler();
    virtual ~RestServerFileCallbackHandler();
    RestServerFileCallbackHandler(const RestServerFileCallbackHandler&) = delete;
    RestServerFileCallbackHandler& operator=(const RestServerFileCallbackHandler&) = delete;

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    // Ready for the next upload: a file still being written is discarded.
    void Reset();
    void NotifyPartStart();
    void ProcessPartData(const char* data, int count);
    void NotifyPartEnd();
    // The body broke off or broke the multipart grammar: a file still being written is
    // discarded and nothing more is taken.
    void Abort();

    // The checked target of the descriptor collected so far: *valid is false, and the
    // text empty, when the descriptor is not a JSON object, its "fileUri" does not name a
    // file in an existing folder of the user files, or its "fileSize" is negative or does
    // not fit on the partition.
    QString GetFilename(bool* valid);
    // The body arrived whole: the last file part, when it ended whole and no later part
    // was left unfinished, replaces its target. True when it did.
    bool Complete();
    // Whether Complete stored a file part.
    bool GetFinalResult() const;
    int State() const { return m_state; }

private:
    bool StartFile();
    bool WriteToFile(const char* data, int count);
    bool FinishFile();
    void DiscardFile();
    void Fail(const QString& why);
    void LogError(const QString& message, const char* sourceFile, int line);

    IApplicationModel* m_application = nullptr;
    int m_state = WaitingForDescriptor;
    // The file part being written: its temporary beside the target and the open handle.
    std::unique_ptr<AtomicFile> m_file;
    int m_fileHandle = -1;
    QByteArray m_descriptor;
    QString m_fileName;
    // The size the descriptor declared (0 when it declared none), the bytes of the
    // current part written so far and how many of them the partition has room for.
    qint64 m_declaredSize = 0;
    qint64 m_written = 0;
    qint64 m_allowance = 0;
    // The last file part ended whole and waits for the body's end.
    bool m_result = false;
    bool m_stored = false;
};
