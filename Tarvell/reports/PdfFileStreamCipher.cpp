#include "PdfFileStreamCipher.h"

#include <QFile>
#include <QRegularExpression>

#include <podofo.h>

#include <openssl/evp.h>
#include <openssl/opensslv.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace PoDoFo;

// Named rather than anonymous: the cipher's private part below holds one of its classes.
namespace FileStreamRc4
{
// The largest piece encrypted at once: a stream's write is cut into pieces of this size,
// so that a large write never needs a copy of its own size.
constexpr pdf_long kPiece = 256 * 1024;

// OpenSSL's RC4, fetched once for a report (from version 3 on it lives in the "legacy"
// provider, which the report generator loads).
class Rc4Algorithm
{
public:
    Rc4Algorithm()
    {
#if OPENSSL_VERSION_MAJOR >= 3
        m_fetched = EVP_CIPHER_fetch(nullptr, "RC4", nullptr);
        m_cipher = m_fetched;
#else
        m_cipher = EVP_rc4();
#endif
    }
    ~Rc4Algorithm()
    {
#if OPENSSL_VERSION_MAJOR >= 3
        EVP_CIPHER_free(m_fetched);
#endif
    }
    Rc4Algorithm(const Rc4Algorithm&) = delete;
    Rc4Algorithm& operator=(const Rc4Algorithm&) = delete;

    const EVP_CIPHER* Get() const { return m_cipher; }

    // A context ready to encrypt with this key; null when OpenSSL refuses it.
    EVP_CIPHER_CTX* Start(const unsigned char* key, int keyLength) const
    {
        EVP_CIPHER_CTX* context = m_cipher ? EVP_CIPHER_CTX_new() : nullptr;
        if (!context)
            return nullptr;
        if (EVP_EncryptInit_ex(context, m_cipher, nullptr, nullptr, nullptr) != 1
            || EVP_CIPHER_CTX_set_key_length(context, keyLength) != 1
            || EVP_EncryptInit_ex(context, nullptr, nullptr, key, nullptr) != 1) {
            EVP_CIPHER_CTX_free(context);
            return nullptr;
        }
        return context;
    }

private:
    const EVP_CIPHER* m_cipher = nullptr;
#if OPENSSL_VERSION_MAJOR >= 3
    EVP_CIPHER* m_fetched = nullptr;
#endif
};

[[noreturn]] void RaiseCipherFailure()
{
    PODOFO_RAISE_ERROR_INFO(ePdfError_InternalLogic, "OpenSSL's RC4 failed");
}

// Encrypts whatever is written to it with one object's key and hands it on.
class Rc4OutputStream final : public PdfOutputStream
{
public:
    Rc4OutputStream(PdfOutputStream* target, EVP_CIPHER_CTX* context)
        : m_target(target)
        , m_context(context)
    {
    }
    ~Rc4OutputStream() override { EVP_CIPHER_CTX_free(m_context); }
    Rc4OutputStream(const Rc4OutputStream&) = delete;
    Rc4OutputStream& operator=(const Rc4OutputStream&) = delete;

    pdf_long Write(const char* buffer, pdf_long length) override
    {
        for (pdf_long done = 0; done < length;) {
            const pdf_long piece = std::min(length - done, kPiece);
            if (m_encrypted.size() < size_t(piece))
                m_encrypted.resize(size_t(piece));
            int written = 0;
            if (EVP_EncryptUpdate(m_context, m_encrypted.data(), &written,
                                  reinterpret_cast<const unsigned char*>(buffer + done), int(piece))
                    != 1
                || written != int(piece))
                RaiseCipherFailure();
            m_target->Write(reinterpret_cast<const char*>(m_encrypted.data()), piece);
            done += piece;
        }
        return length;
    }

    // RC4 keeps nothing back; the stream below is closed by its owner.
    void Close() override {}

private:
    PdfOutputStream* m_target;
    EVP_CIPHER_CTX* m_context;
    std::vector<unsigned char> m_encrypted;
};

// The document's encryption as a file stream uses it: the writer's settings with the key
// made again, each stream encrypted through OpenSSL. Only what a file stream asks for is
// offered; the writer keeps its own encryption for everything else.
class OpenSslRc4Encrypt final : public PdfEncrypt
{
public:
    OpenSslRc4Encrypt(const PdfEncrypt& settings, const unsigned char* key, int keyLength)
        : PdfEncrypt(settings)
        , m_keyLength(keyLength)
    {
        std::memcpy(m_key, key, size_t(keyLength));
    }

    bool IsUsable() const { return m_rc4.Get() != nullptr; }
    int Streams() const { return m_streams; }

    PdfOutputStream* CreateEncryptionOutputStream(PdfOutputStream* target) override
    {
        EVP_CIPHER_CTX* context = StartObject();
        if (!context)
            RaiseCipherFailure();
        ++m_streams;
        return new Rc4OutputStream(target, context);
    }

    void Encrypt(const unsigned char* in, pdf_long inLength, unsigned char* out, pdf_long outLength) const override
    {
        if (outLength < inLength)
            RaiseCipherFailure();
        Crypt(in, inLength, out);
    }

    void Decrypt(const unsigned char* in, pdf_long inLength, unsigned char* out, pdf_long& outLength) const override
    {
        Crypt(in, inLength, out);
        outLength = inLength;
    }

    pdf_long CalculateStreamLength(pdf_long length) const override { return length; }
    pdf_long CalculateStreamOffset() const override { return 0; }

    // The writer's own encryption makes the key, the dictionary and reads documents.
    void GenerateEncryptionKey(const PdfString&) override { Unsupported(); }
    void CreateEncryptionDictionary(PdfDictionary&) const override { Unsupported(); }
    PdfInputStream* CreateEncryptionInputStream(PdfInputStream*) override { Unsupported(); }
    bool Authenticate(const std::string&, const PdfString&) override { return false; }

private:
    [[noreturn]] static void Unsupported()
    {
        PODOFO_RAISE_ERROR_INFO(ePdfError_InternalLogic, "not offered by the file streams' encryption");
    }

    // The current object's key: MD5 of the document key, the object number's three low
    // bytes and the generation's two, cut to the document key's length plus five (at
    // most 16); a context encrypting with it.
    EVP_CIPHER_CTX* StartObject() const
    {
        unsigned char input[16 + 5];
        std::memcpy(input, m_key, size_t(m_keyLength));
        const pdf_objnum number = m_curReference.ObjectNumber();
        const pdf_gennum generation = m_curReference.GenerationNumber();
        input[m_keyLength] = static_cast<unsigned char>(number & 0xFF);
        input[m_keyLength + 1] = static_cast<unsigned char>((number >> 8) & 0xFF);
        input[m_keyLength + 2] = static_cast<unsigned char>((number >> 16) & 0xFF);
        input[m_keyLength + 3] = static_cast<unsigned char>(generation & 0xFF);
        input[m_keyLength + 4] = static_cast<unsigned char>((generation >> 8) & 0xFF);
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int digestLength = 0;
        if (EVP_Digest(input, size_t(m_keyLength + 5), digest, &digestLength, EVP_md5(), nullptr) != 1)
            return nullptr;
        return m_rc4.Start(digest, std::min(m_keyLength + 5, 16));
    }

    void Crypt(const unsigned char* in, pdf_long length, unsigned char* out) const
    {
        EVP_CIPHER_CTX* context = StartObject();
        if (!context)
            RaiseCipherFailure();
        bool done = true;
        for (pdf_long at = 0; at < length && done;) {
            const pdf_long piece = std::min(length - at, kPiece);
            int written = 0;
            done = EVP_EncryptUpdate(context, out + at, &written, in + at, int(piece)) == 1 && written == int(piece);
            at += piece;
        }
        EVP_CIPHER_CTX_free(context);
        if (!done)
            RaiseCipherFailure();
    }

    Rc4Algorithm m_rc4;
    unsigned char m_key[16] = {};
    int m_keyLength = 0;
    int m_streams = 0;
};

QByteArray Md5(const char* data, size_t length)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_Digest(data, length, digest, &digestLength, EVP_md5(), nullptr) != 1)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(digest), int(digestLength));
}
}
using namespace FileStreamRc4;

// Hands every stream that the writer starts writing into the file the encryption above,
// after the writer has given it its own (the writer was attached first, when the document
// was made).
class PdfFileStreamCipher::Private final : public PdfVecObjects::Observer
{
public:
    Private(PdfVecObjects* objects, const PdfEncrypt& settings, const unsigned char* key, int keyLength,
            const QByteArray& identifier)
        : objects(objects)
        , encrypt(settings, key, keyLength)
        , identifier(identifier)
    {
    }
    ~Private() override
    {
        if (attached)
            objects->Detach(this);
    }

    void Attach()
    {
        objects->Attach(this);
        attached = true;
    }

    void BeginAppendStream(const PdfStream* stream) override
    {
        if (auto* file = dynamic_cast<PdfFileStream*>(const_cast<PdfStream*>(stream)))
            file->SetEncrypted(&encrypt);
    }
    void ParentDestructed() override { attached = false; }
    void WriteObject(const PdfObject*) override {}
    void EndAppendStream(const PdfStream*) override {}
    void Finish() override {}

    PdfVecObjects* objects;
    bool attached = false;
    OpenSslRc4Encrypt encrypt;
    QByteArray identifier;
};

PdfFileStreamCipher::PdfFileStreamCipher(std::unique_ptr<Private> d)
    : d(std::move(d))
{
}

PdfFileStreamCipher::~PdfFileStreamCipher() = default;

std::unique_ptr<PdfFileStreamCipher> PdfFileStreamCipher::ForNewDocument(PdfDocument* document,
                                                                         const PdfEncrypt& settings)
{
    if (!document || (settings.GetEncryptAlgorithm() != PdfEncrypt::ePdfEncryptAlgorithm_RC4V1
                      && settings.GetEncryptAlgorithm() != PdfEncrypt::ePdfEncryptAlgorithm_RC4V2))
        return nullptr;
    try {
        const QByteArray identifier = DocumentIdentifier(document);
        if (identifier.size() != 16)
            return nullptr;
        // The writer's steps on a copy of its settings: the key of that identifier.
        std::unique_ptr<PdfEncrypt> own(PdfEncrypt::CreatePdfEncrypt(settings));
        own->GenerateEncryptionKey(PdfString(identifier.constData(), identifier.size(), true));
        const int keyLength = own->GetKeyLength() / 8;
        if (keyLength < 5 || keyLength > 16)
            return nullptr;
        auto d = std::make_unique<Private>(document->GetObjects(), settings, own->GetEncryptionKey(), keyLength,
                                           identifier);
        if (!d->encrypt.IsUsable())
            return nullptr;
        d->Attach();
        return std::unique_ptr<PdfFileStreamCipher>(new PdfFileStreamCipher(std::move(d)));
    } catch (const PdfError&) {
        return nullptr;
    }
}

QByteArray PdfFileStreamCipher::Identifier() const
{
    return d->identifier;
}

int PdfFileStreamCipher::StreamsEncrypted() const
{
    return d->encrypt.Streams();
}

bool PdfFileStreamCipher::MatchesWrittenFile(const QString& path) const
{
    return WrittenIdentifier(path) == d->identifier;
}

QByteArray PdfFileStreamCipher::DocumentIdentifier(PdfDocument* document)
{
    const PdfInfo* info = document ? document->GetInfo() : nullptr;
    if (!info || !info->GetObject())
        return QByteArray();
    PdfObject identifying(*info->GetObject());
    identifying.GetDictionary().AddKey("Location", PdfString("SOMEFILENAME"));
    // Measured first, then written into a buffer of exactly that length, as the writer
    // does it: the buffer's device ends every text it prints with a zero, so that the last
    // byte of the object (the line end after "endobj") is a zero in what is digested.
    PdfOutputDevice measure;
    identifying.WriteObject(&measure, ePdfWriteMode_Compact, nullptr);
    std::vector<char> bytes(measure.GetLength());
    if (bytes.empty())
        return QByteArray();
    PdfOutputDevice device(bytes.data(), bytes.size());
    identifying.WriteObject(&device, ePdfWriteMode_Compact, nullptr);
    return Md5(bytes.data(), bytes.size());
}

QByteArray PdfFileStreamCipher::WrittenIdentifier(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // The trailer stands in the file's last lines, after the cross-reference table.
    const qint64 tail = 4096;
    if (!file.seek(qMax<qint64>(0, file.size() - tail)))
        return QByteArray();
    const QByteArray end = file.read(tail);
    const int trailer = end.lastIndexOf("trailer");
    if (trailer < 0)
        return QByteArray();
    static const QRegularExpression identifier(QStringLiteral("/ID\\s*\\[\\s*<([0-9A-Fa-f]*)>"));
    const QRegularExpressionMatch match = identifier.match(QString::fromLatin1(end.mid(trailer)));
    if (!match.hasMatch())
        return QByteArray();
    return QByteArray::fromHex(match.captured(1).toLatin1());
}
