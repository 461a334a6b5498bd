#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace PoDoFo
{
class PdfDocument;
class PdfEncrypt;
}

// The RC4 encryption of the streams that a streamed PDF document writes straight into its
// file (the screenshots, the page contents), done by OpenSSL a whole write at a time.
// PoDoFo encrypts those streams in a byte loop of its own, several times slower than
// OpenSSL's RC4, which it uses for everything it encrypts in memory.
//
// The writer keeps its document key to itself. The key is the standard one of the
// document's identifier, and the writer makes that identifier when the document is
// created, from the document's information dictionary as it is then: the MD5 of that
// dictionary, with a "Location" entry added, written as a compact indirect object. Made
// again right after the document, before anything changes its information, it gives the
// same key. Whether it did shows in the written file: the trailer carries the identifier.
// A report whose trailer carries another one must be written again without this cipher.
//
// While it lives, every stream the writer starts writing into the file is encrypted with
// its object's key through OpenSSL, in pieces of at most 256 KB: the bytes are those that
// PoDoFo's own loop would write.
class PdfFileStreamCipher
{
public:
    // Made for a document just created with a copy of these security settings; null when
    // the settings are not RC4 or OpenSSL offers no RC4 (the writer's own encryption then
    // does it all).
    static std::unique_ptr<PdfFileStreamCipher> ForNewDocument(PoDoFo::PdfDocument* document,
                                                               const PoDoFo::PdfEncrypt& settings);
    ~PdfFileStreamCipher();
    PdfFileStreamCipher(const PdfFileStreamCipher&) = delete;
    PdfFileStreamCipher& operator=(const PdfFileStreamCipher&) = delete;

    // The document identifier the key was made from (16 bytes).
    QByteArray Identifier() const;
    // How many streams it has encrypted.
    int StreamsEncrypted() const;
    // Whether the trailer of the written (closed) PDF names the identifier the key was
    // made from: only then can the file be opened.
    bool MatchesWrittenFile(const QString& path) const;

    // The identifier a writer makes for the document as its information dictionary is now
    // (16 bytes; empty when the document has none).
    static QByteArray DocumentIdentifier(PoDoFo::PdfDocument* document);
    // The identifier in the trailer of a closed PDF (empty when there is none).
    static QByteArray WrittenIdentifier(const QString& path);

    class Private;

private:
    explicit PdfFileStreamCipher(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};
