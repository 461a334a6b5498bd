#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <limits>
#include <vector>

// Tells whether bytes that come in pieces make one JSON document as the toolkit's own
// parser takes it (QJsonDocument::fromJson without error), keeping only the state of the
// parse: the open arrays and objects, and the number being read. A reply names a body
// JSON when it is such a document; a file sent in pieces is told apart so, piece by
// piece, without ever being held whole. JSON from outside is checked so before the
// toolkit builds it (OutsideJson).
//
// The parser's rules, which are not quite the standard's: an array or object at the top
// (a UTF-8 byte order mark before it skipped), at most 1,024 of them nested, strict UTF-8
// in strings but control characters allowed, and any character after a backslash but
// "u", which needs four hex digits. A number counts when the toolkit reads it as one
// (so 1e999 does not); one longer than MaximumNumberLength never counts, though the
// toolkit would take it (no file the program writes holds one).
//
// It counts the values as it goes: every array, object, string, number and literal, and
// every member's name, which the toolkit keeps as an element of the document just as it
// keeps a value. With a bound on them, a document of more is refused as soon as the
// count passes it: what building the document would cost follows that count, not the
// bytes (a few megabytes of "[0,0,...]" become tens of megabytes of values).
class JsonDocumentCheck
{
public:
    static constexpr int MaximumNesting = 1024;
    static constexpr int MaximumNumberLength = 64 * 1024;

    // Why bytes were refused.
    enum class Refusal
    {
        // Not refused (yet): a document, or the beginning of one.
        None,
        // They cannot belong to one document as the toolkit's parser takes it.
        NotADocument,
        // More values than the bound.
        TooManyValues,
        // A number longer than MaximumNumberLength characters.
        NumberTooLong
    };

    // No bound on the values: the verdict is the toolkit's alone.
    JsonDocumentCheck() = default;
    // Refuses a document of more than maximumValues values.
    explicit JsonDocumentCheck(qint64 maximumValues)
        : m_maximumValues(maximumValues)
    {
    }

    // Takes the next bytes; false once they cannot belong to one document (or are
    // refused for the bound), when nothing more need be fed.
    bool Feed(const char* data, qint64 size);
    bool Feed(const QByteArray& bytes) { return Feed(bytes.constData(), bytes.size()); }
    // Whether the bytes fed so far make one whole document.
    bool Complete() const { return m_state == State::Trailing; }
    Refusal Refused() const { return m_state == State::Failed ? m_refusal : Refusal::None; }
    // The values begun in the bytes fed so far.
    qint64 Values() const { return m_values; }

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
    // Counts one more value; false, and the check refused, once they are too many.
    bool Take();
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
    qint64 m_values = 0;
    qint64 m_maximumValues = std::numeric_limits<qint64>::max();
    Refusal m_refusal = Refusal::NotADocument;
};
