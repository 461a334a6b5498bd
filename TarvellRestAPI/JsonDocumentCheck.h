#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <vector>

// Tells whether bytes that come in pieces make one JSON document as the toolkit's own
// parser takes it (QJsonDocument::fromJson without error), keeping only the state of the
// parse: the open arrays and objects, and the number being read. A reply names a body
// JSON when it is such a document; a file sent in pieces is told apart so, piece by
// piece, without ever being held whole.
//
// The parser's rules, which are not quite the standard's: an array or object at the top
// (a UTF-8 byte order mark before it skipped), at most 1,024 of them nested, strict UTF-8
// in strings but control characters allowed, and any character after a backslash but
// "u", which needs four hex digits. A number counts when the toolkit reads it as one
// (so 1e999 does not); one longer than MaximumNumberLength never counts.
class JsonDocumentCheck
{
public:
    static constexpr int MaximumNesting = 1024;
    static constexpr int MaximumNumberLength = 64 * 1024;

    // Takes the next bytes; false once they cannot belong to one document, when nothing
    // more need be fed.
    bool Feed(const char* data, qint64 size);
    bool Feed(const QByteArray& bytes) { return Feed(bytes.constData(), bytes.size()); }
    // Whether the bytes fed so far make one whole document.
    bool Complete() const { return m_state == State::Trailing; }

private:
    enum class State
    {
        Start,
        ByteOrderMark,
        BeforeDocument,
        ArrayStart,
        ObjectStart,
        NextKey,
        AfterKey,
        BeforeValue,
        Value,
        Literal,
        String,
        Escape,
        HexDigits,
        Utf8,
        NumberSign,
        NumberIntegerStart,
        NumberInteger,
        NumberAfterInteger,
        NumberFraction,
        NumberExponentStart,
        NumberExponentSign,
        NumberExponent,
        NumberEnd,
        AfterValue,
        Trailing,
        Failed
    };

    bool Open(bool object);
    // The state after a value that just ended.
    State AfterValueState() const { return m_open.empty() ? State::Trailing : State::AfterValue; }
    bool NumberIsValid() const;

    State m_state = State::Start;
    // The open arrays (false) and objects (true), innermost last.
    std::vector<bool> m_open;
    // The string being read is an object's key.
    bool m_key = false;
    // What a literal, a byte order mark, an escape or a UTF-8 sequence still needs.
    const char* m_literal = nullptr;
    int m_pending = 0;
    uint m_codePoint = 0;
    uint m_smallest = 0;
    QByteArray m_number;
    bool m_integer = true;
};
