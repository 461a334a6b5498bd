#pragma once

#include "IConstructable.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <memory>

class DataChunk;
class IApplicationModel;
class IDownloadContext;
class IPathManager;
class PieceBufferPool;
class RestServerFileCallbackHandler;
struct multipart_parser;

// Moves whole files between a REST client and the user files on the data partition, on
// the GUI thread: it stores a multipart upload into a file and starts a download whose
// remaining pieces a RestServerFileDownloadContext produces. Every path a client names
// passes one check before any file is touched, and the file operations then use the
// checked path only. A file is read piece by piece, never whole, whichever route serves
// it: the user files' download and the report files' fetch go the same way.
class RestServerFileProcessor : public IConstructable
{
public:
    // Downloads are read, and sent, in pieces of this size.
    static const int ChunkSize = 5000000;
    // The folders a client may reach: the user files, and the report folders below them.
    static const int UserFileRootFolder = 9;
    static const int ReportsFolder = 2;

    RestServerFileProcessor();
    virtual ~RestServerFileProcessor();
    RestServerFileProcessor(const RestServerFileProcessor&) = delete;
    RestServerFileProcessor& operator=(const RestServerFileProcessor&) = delete;

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    // The server's buffers for body pieces: uploads give theirs back, downloads are read
    // into them. Without one, each piece has a buffer of its own.
    void SetPiecePool(PieceBufferPool* pool) { m_pool = pool; }

    // The one test of a path that a client names (already decoded once by the server,
    // and never decoded again): an absolute path without NUL or backslash that, with its
    // "." and ".." segments and its links resolved, lies inside the root folder.
    // *checkedPath receives the resolved path, which the caller uses from then on.
    static bool IsPathInside(const QDir& root, const QString& path, QString* checkedPath);
    // The same test against the root of the user files.
    bool CheckFilePath(const QString& path, QString* checkedPath = nullptr);
    // The same test against a folder of the path manager.
    bool CheckPathInFolder(int directoryId, const QString& path, QString* checkedPath);

    // The length of the delimiter line that opens a multipart body: the bytes before the
    // first carriage return; 0 when there are none or there is no carriage return.
    static int FindBoundaryLength(const QByteArray* data);

    // Reads up to length bytes from the offset of a file inside the folder (a folder of
    // the path manager) into the buffer, whose memory it keeps: under the storage lock,
    // the path checked again against the folder, a regular file only, no link followed
    // and no FIFO waited on. False when the file cannot be read; *atEnd when the bytes
    // reach the file's end.
    static bool ReadFilePiece(IPathManager* paths, int folder, const QString& path, qint64 offset, int length,
                              QByteArray* buffer, bool* atEnd);
    // Whether the file inside the folder, of the size given and whose first piece is
    // given, is one JSON document whole; the rest of it is read piece by piece. A file
    // longer than CdmFileNames::MaximumFileBytes is none: by its size, nothing more of it
    // is read, and no more than that is read of one that grows meanwhile.
    bool IsJsonFile(int folder, const QString& path, qint64 size, const QByteArray& firstPiece);

    // Stores an upload whose body begins with the first piece and continues through the
    // server's request-piece queue. True when a file part was stored whole. Once the
    // upload has failed (its descriptor refused, the partition full) no further piece
    // is asked for, so that the server stops reading the body.
    bool ProcessFileUploadRequest(DataChunk* firstChunk);
    // Starts the download of a file inside the folder (the user files unless told):
    // *firstChunk receives its first piece and *context, when the file does not fit in
    // it, what produces the rest (its pieces carry the request's number), and *fileSize,
    // when asked for, the file's size as the download starts. False, with both null,
    // when the path is refused, the storage is exported or the file cannot be read.
    bool ProcessFileDownloadRequest(const QString& path, DataChunk** firstChunk, IDownloadContext** context,
                                    quint64 sequence = 0, qint64* fileSize = nullptr,
                                    int folder = UserFileRootFolder);

    // The parser's callbacks; each reaches the handler through the parser's user data and
    // lets the parser go on.
    static int MultipartReceiveUnusedDataCallback(multipart_parser* parser, const char* data, size_t length);
    static int MultipartReceivePartDataCallback(multipart_parser* parser, const char* data, size_t length);
    static int MultipartNotifyPartStart(multipart_parser* parser);
    static int MultipartNotifyPartEnd(multipart_parser* parser);
    static int MultipartNotifyCallback(multipart_parser* parser);

private:
    void LogError(const QString& message, const char* sourceFile, int line);

    IApplicationModel* m_application = nullptr;
    PieceBufferPool* m_pool = nullptr;
    std::unique_ptr<RestServerFileCallbackHandler> m_handler;
};
