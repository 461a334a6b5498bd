/*
 * Checks the objects that carry one REST request or reply: the shared error and empty bodies, the
 * content type a reply takes from its first data piece, when a reply still needs its download
 * context run, and that each object takes the pieces handed to it. CountingDownload stands in as
 * an IDownloadContext whose runs and destruction are counted through a pointer to a counter the
 * test owns. A null data piece makes either constructor throw ExceptionCodeBadArgument.
 */
#include "DataChunk.h"
#include "ExceptionCodes.h"
#include "IDownloadContext.h"
#include "RestServerRequestObject.h"
#include "RestServerRequestProcessor.h"
#include "RestServerResponseObject.h"
#include "TarvellTest.h"

namespace
{
// Counts its runs and its deletion.
class CountingDownload : public IDownloadContext
{
public:
    // The counter belongs to the test and must outlive this object, because the destructor
    // increments it.
    explicit CountingDownload(int* deletions) : m_deletions(deletions) {}
    ~CountingDownload() override { ++*m_deletions; }
    // Each call the reply makes to send more content counts as one run.
    void SendExtraDownloadContent() override { ++runs; }
    int runs = 0;

private:
    int* m_deletions;
};
}

// The request and reply objects that cross between the server's threads and the GUI
// thread, and the bodies every route shares.
class tst_RestServerObjects : public QObject
{
    Q_OBJECT

private slots:
    void sharedBodiesAreIndentedJson();
    void contentTypeFollowsTheFirstPiece_data();
    void contentTypeFollowsTheFirstPiece();
    void downloadIsNeededOnlyWhenMoreFollows();
    void objectsOwnTheirPieces();
    void nullPiecesAreRefused();
};

void tst_RestServerObjects::sharedBodiesAreIndentedJson()
{
    // The builders return a raw DataChunk that the caller owns, hence the unique_ptr; both are
    // marked as the last chunk, so nothing more follows them.
    std::unique_ptr<DataChunk> error(RestServerRequestProcessor::BuildErrorResponse(QStringLiteral("Job not found")));
    QCOMPARE(error->Data(), QByteArray("{\n    \"errorMessage\": \"Job not found\"\n}\n"));
    QVERIFY(error->LastChunk());
    std::unique_ptr<DataChunk> empty(RestServerRequestProcessor::BuildEmptyResponse());
    QCOMPARE(empty->Data(), QByteArray("{\n}\n"));
    QVERIFY(empty->LastChunk());
}

void tst_RestServerObjects::contentTypeFollowsTheFirstPiece_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("mimeType");

    // An empty body gives an empty MIME type, not a JSON or octet-stream one.
    QTest::newRow("no body") << QByteArray() << QByteArray();
    QTest::newRow("JSON object") << QByteArray("{\"a\": 1}") << QByteArray("application/json; charset=utf-8");
    QTest::newRow("JSON array file") << QByteArray("[1, 2]\n") << QByteArray("application/json; charset=utf-8");
    QTest::newRow("CSV file") << QByteArray("Site,Sector\nS1,A\n")
                              << QByteArray("application/octet-stream; charset=utf-8");
    QTest::newRow("PDF file") << QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
                              << QByteArray("application/octet-stream; charset=utf-8");
    // Only a body that parses as JSON is labelled JSON; an object cut off mid-value falls back to
    // octet-stream, like the CSV and binary rows.
    QTest::newRow("JSON cut short") << QByteArray("{\"a\": ") << QByteArray("application/octet-stream; charset=utf-8");
}

void tst_RestServerObjects::contentTypeFollowsTheFirstPiece()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, mimeType);
    // Status 404 and the error text are passed through as given, so the MIME type can only come
    // from the body.
    RestServerResponseObject reply(404, new DataChunk(body, true), QStringLiteral("File not found"), nullptr);
    QCOMPARE(QByteArray(reply.HeaderMimeType()), mimeType);
    QCOMPARE(reply.ResponseCode(), 404);
    QCOMPARE(reply.ErrorString(), QStringLiteral("File not found"));
}

void tst_RestServerObjects::downloadIsNeededOnlyWhenMoreFollows()
{
    // Counts how many CountingDownload objects are destroyed across both parts of this test.
    int deletions = 0;
    {
        auto* download = new CountingDownload(&deletions);
        // A last chunk means no download is needed even with a context attached; the reply still
        // owns that context and deletes it at the end of the block, which gives the count of 1
        // below.
        RestServerResponseObject whole(200, new DataChunk("abc", true), QString(), download);
        QVERIFY(!whole.DownloadRequired());
        RestServerResponseObject none(200, new DataChunk("abc", false), QString(), nullptr);
        QVERIFY(!none.DownloadRequired());
        // Download on a reply without a context must do nothing.
        none.Download();
    }
    QCOMPARE(deletions, 1);

    auto* download = new CountingDownload(&deletions);
    // A chunk that is not the last, together with a context, is the case where a download is
    // required.
    RestServerResponseObject first(200, new DataChunk("abc", false), QString(), download);
    QVERIFY(first.DownloadRequired());
    first.Download();
    QCOMPARE(download->runs, 1);
    // Taken out, the download is the taker's to run and delete.
    std::unique_ptr<IDownloadContext> taken(first.TakeDownloadContext());
    // Taking the context hands out the same pointer and leaves the reply with none, so it reports
    // no download needed and a second take returns null.
    QCOMPARE(taken.get(), download);
    QVERIFY(!first.DownloadRequired());
    QVERIFY(!first.TakeDownloadContext());
}

void tst_RestServerObjects::objectsOwnTheirPieces()
{
    // Under the address sanitizer a piece deleted twice or never shows up here.
    auto* request = new RestServerRequestObject(RestServerRequestUri::WorkflowWorkorderById,
                                                RestServerRequestMethod::Get, new DataChunk(QByteArray(), true),
                                                "/api/workflow/v1/workorder/W\xc3\xa9");
    QCOMPARE(request->RequestUri(), RestServerRequestUri::WorkflowWorkorderById);
    QCOMPARE(request->RequestMethod(), RestServerRequestMethod::Get);
    QCOMPARE(request->FullUri(), QString::fromUtf8("/api/workflow/v1/workorder/W\xc3\xa9"));
    QVERIFY(request->RequestDataChunk()->Data().isEmpty());
    // The sequence is stored as given: 42 in, 42 out as a quint64.
    request->SetSequence(42);
    QCOMPARE(request->Sequence(), quint64(42));
    // Deleting the request must also free the DataChunk it was given.
    delete request;
}

void tst_RestServerObjects::nullPiecesAreRefused()
{
    bool thrown = false;
    try {
        // A null data chunk is refused in the constructor by throwing an ExceptionCodes value,
        // which is caught by value here.
        RestServerRequestObject request(RestServerRequestUri::Info, RestServerRequestMethod::Get, nullptr, "/info");
    } catch (ExceptionCodes code) {
        thrown = code == ExceptionCodeBadArgument;
    }
    QVERIFY(thrown);
    thrown = false;
    try {
        // A reply with a null chunk is refused in the same way, with no download context involved.
        RestServerResponseObject reply(200, nullptr, QString(), nullptr);
    } catch (ExceptionCodes code) {
        thrown = code == ExceptionCodeBadArgument;
    }
    QVERIFY(thrown);
}

TARVELL_TEST_MAIN(tst_RestServerObjects)
#include "tst_restserverobjects.moc"
