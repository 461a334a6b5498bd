/*
 * Checks, byte by byte and over any number of Feed calls, whether the input makes one JSON
 * document the toolkit's parser takes. Feed drives a state machine whose state, stack of open
 * containers in m_open and pending counters all survive between calls, so a token split across two
 * pieces resumes where it stopped. Open and Take run as each container or value begins, bounding
 * the nesting and counting the values. A number's text gathers in m_number and is judged by
 * NumberIsValid only when a byte after it arrives. Once the state is Failed it stays so, and Feed
 * keeps returning false.
 */
#include "JsonDocumentCheck.h"

namespace
{
// Only the four whitespace bytes JSON allows; a form feed or vertical tab between tokens fails.
bool IsSpace(uchar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsDigit(uchar c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(uchar c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
}

// With MaximumNesting containers already open the push is refused and the caller sets Failed;
// m_refusal keeps NotADocument.
bool JsonDocumentCheck::Open(bool object)
{
    if (int(m_open.size()) >= MaximumNesting)
        return false;
    m_open.push_back(object);
    m_state = object ? State::ObjectStart : State::ArrayStart;
    return true;
}

// The refused value is counted too: with a bound of 3, the fourth Take leaves m_values at 4 and
// fails.
bool JsonDocumentCheck::Take()
{
    if (++m_values <= m_maximumValues)
        return true;
    m_refusal = Refusal::TooManyValues;
    m_state = State::Failed;
    return false;
}

bool JsonDocumentCheck::NumberIsValid() const
{
    // Read as the parser reads it: as an integer when it is written as one, else as a
    // double, which must be finite and not a non-zero number that became zero. Digits
    // alone, no more than 18 of them, always make an integer of 64 bits: the commonest
    // numbers need no reading.
    const int digits = m_number.size() - (m_number.startsWith('-') ? 1 : 0);
    // The shortcut: "-12345" has 5 digits and no point, so it is an integer without being read.
    if (m_integer && digits > 0 && digits <= 18 && !m_number.contains('.'))
        return true;
    bool valid = false;
    // 19 or more digits are read as a 64-bit integer; 99999999999999999999 overflows that and
    // falls through to the double reading, which takes it.
    if (m_integer)
        m_number.toLongLong(&valid);
    // An empty text, from a value that began with a stray byte such as 'x', or a lone "-", reads
    // as neither, and so does 1e999.
    if (!valid)
        m_number.toDouble(&valid);
    return valid;
}

// Returns whether the input is still acceptable; a document cut short in the middle of a value
// returns true but is not Complete.
bool JsonDocumentCheck::Feed(const char* data, qint64 size)
{
    // Unsigned, so the tests against 0x80 and above compare byte values.
    const auto* bytes = reinterpret_cast<const uchar*>(data);
    qint64 i = 0;
    // Each state either takes the byte (i advances) or hands it on to the next state.
    while (i < size && m_state != State::Failed) {
        const uchar c = bytes[i];
        switch (m_state) {
        case State::Start:
            // 0xEF can only begin the byte order mark EF BB BF; m_pending counts the two bytes
            // still due.
            if (c == 0xEF) {
                m_pending = 2;
                m_state = State::ByteOrderMark;
                ++i;
            } else {
                // The byte is not taken here: BeforeDocument reads it.
                m_state = State::BeforeDocument;
            }
            break;
        case State::ByteOrderMark:
            // With two bytes due 0xBB is expected, with one 0xBF.
            if (c != (m_pending == 2 ? 0xBB : 0xBF)) {
                m_state = State::Failed;
                break;
            }
            ++i;
            if (--m_pending == 0)
                m_state = State::BeforeDocument;
            break;
        case State::BeforeDocument:
            ++i;
            if (IsSpace(c))
                break;
            // Only an array or object may stand at the top; it counts as a value, and with a bound
            // of 0 Take refuses it.
            if ((c != '[' && c != '{') || !Open(c == '{'))
                m_state = State::Failed;
            else
                Take();
            break;
        // A "]" here closes an empty array; any other byte is handed on to Value without being
        // taken.
        case State::ArrayStart:
            if (IsSpace(c)) {
                ++i;
            } else if (c == ']') {
                ++i;
                m_open.pop_back();
                m_state = AfterValueState();
            } else {
                m_state = State::Value;
            }
            break;
        case State::ObjectStart:
        // "}" closes the object only straight after "{", so "{"a":1,}" fails in NextKey.
        case State::NextKey:
            ++i;
            if (IsSpace(c))
                break;
            if (c == '"') {
                m_key = true;
                m_state = State::String;
                // A member's name counts as a value, as the toolkit keeps it as an element.
                Take();
            } else if (c == '}' && m_state == State::ObjectStart) {
                m_open.pop_back();
                m_state = AfterValueState();
            } else {
                m_state = State::Failed;
            }
            break;
        case State::AfterKey:
            ++i;
            if (IsSpace(c))
                break;
            // Anything but a colon after a name fails.
            m_state = c == ':' ? State::BeforeValue : State::Failed;
            break;
        case State::BeforeValue:
            if (IsSpace(c))
                ++i;
            else
                m_state = State::Value;
            break;
        case State::Value:
            // A separator or closer where a value is due, as in "[1,]" or "{"a":}", fails.
            if (c == ',' || c == ']' || c == '}') {
                m_state = State::Failed;
                break;
            }
            // Take has already set Failed and the refusal.
            if (!Take())
                break;
            switch (c) {
            // m_literal points at the rest of the word; its first letter is taken below.
            case 'n': m_literal = "ull"; break;
            case 't': m_literal = "rue"; break;
            case 'f': m_literal = "alse"; break;
            default: m_literal = nullptr; break;
            }
            if (m_literal) {
                ++i;
                m_state = State::Literal;
            } else if (c == '"') {
                ++i;
                m_key = false;
                m_state = State::String;
            } else if (c == '[' || c == '{') {
                ++i;
                if (!Open(c == '{'))
                    m_state = State::Failed;
            } else {
                // Anything else is read as a number, which may turn out empty. Its text
                // goes into the memory of the last one: a document of numbers would
                // otherwise cost an allocation each.
                m_number.reserve(32);
                // Each number starts with an empty text.
                m_number.resize(0);
                m_integer = true;
                // NumberSign reads this same byte, which has not been taken.
                m_state = State::NumberSign;
            }
            break;
        case State::Literal:
            // Each later byte must match the next letter of the word.
            if (c != uchar(*m_literal)) {
                m_state = State::Failed;
                break;
            }
            ++i;
            // The terminating '\0' of the rest marks the word complete.
            if (*++m_literal == '\0')
                m_state = AfterValueState();
            break;
        case State::String:
            // The common run of plain characters first.
            while (i < size && bytes[i] < 0x80 && bytes[i] != '"' && bytes[i] != '\\')
                ++i;
            // The piece ended inside the string: the state stays String for the next Feed.
            if (i == size)
                break;
            if (bytes[i] == '"') {
                ++i;
                // After a name a colon is due; after a value a comma or closer.
                m_state = m_key ? State::AfterKey : AfterValueState();
            } else if (bytes[i] == '\\') {
                ++i;
                m_state = State::Escape;
            } else if (bytes[i] >= 0xC2 && bytes[i] <= 0xF4) {
                const uchar lead = bytes[i++];
                // For lead 0xE2: two more bytes, at least 0x800, and starting bits 0x02.
                m_pending = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
                m_smallest = lead < 0xE0 ? 0x80 : lead < 0xF0 ? 0x800 : 0x10000;
                m_codePoint = lead & (lead < 0xE0 ? 0x1F : lead < 0xF0 ? 0x0F : 0x07);
                m_state = State::Utf8;
            } else {
                // A continuation byte, C0, C1 or F5 to FF where a character should start.
                m_state = State::Failed;
            }
            break;
        case State::Escape:
            // Any character may follow a backslash, standing for itself, but "u".
            ++i;
            if (c == 'u') {
                m_pending = 4;
                m_state = State::HexDigits;
            } else {
                m_state = State::String;
            }
            break;
        case State::HexDigits:
            if (!IsHexDigit(c)) {
                m_state = State::Failed;
                break;
            }
            ++i;
            if (--m_pending == 0)
                m_state = State::String;
            break;
        case State::Utf8:
            // A continuation byte must have the bits 10xxxxxx.
            if ((c & 0xC0) != 0x80) {
                m_state = State::Failed;
                break;
            }
            ++i;
            // For E2 82 AC: 0x02 becomes 0x82, then 0x20AC, which is at least 0x800 and passes; E0
            // 80 80 gives 0 and fails as overlong.
            m_codePoint = (m_codePoint << 6) | (c & 0x3F);
            if (--m_pending > 0)
                break;
            // Neither longer than needed, nor a surrogate, nor beyond U+10FFFF.
            if (m_codePoint < m_smallest || (m_codePoint >= 0xD800 && m_codePoint <= 0xDFFF) ||
                m_codePoint > 0x10FFFF)
                m_state = State::Failed;
            else
                m_state = State::String;
            break;
        case State::NumberSign:
            // An optional minus; either way the integer part comes next.
            if (c == '-') {
                m_number += char(c);
                ++i;
            }
            m_state = State::NumberIntegerStart;
            break;
        case State::NumberIntegerStart:
            // A leading zero ends the integer part: in "01" the '1' ends the number 0 and then
            // fails in AfterValue.
            if (c == '0') {
                m_number += char(c);
                ++i;
                m_state = State::NumberAfterInteger;
            } else {
                // A non-digit leaves the integer part empty and goes on to the fraction or
                // exponent; whether the text reads is left to NumberIsValid.
                m_state = IsDigit(c) ? State::NumberInteger : State::NumberAfterInteger;
            }
            break;
        case State::NumberInteger:
        case State::NumberFraction:
        case State::NumberExponent:
            if (IsDigit(c)) {
                // Only a non-zero fraction digit makes it a double, so "2.000" stays marked as an
                // integer and is read by toLongLong first.
                if (m_state == State::NumberFraction && c != '0')
                    m_integer = false;
                m_number += char(c);
                ++i;
            } else {
                // The first non-digit ends the part: integer digits may be followed by a fraction,
                // fraction digits by an exponent, and exponent digits end the number.
                m_state = m_state == State::NumberInteger    ? State::NumberAfterInteger
                          : m_state == State::NumberFraction ? State::NumberExponentStart
                                                             : State::NumberEnd;
            }
            break;
        case State::NumberAfterInteger:
            if (c == '.') {
                m_number += char(c);
                ++i;
                m_state = State::NumberFraction;
            } else {
                m_state = State::NumberExponentStart;
            }
            break;
        case State::NumberExponentStart:
            if (c == 'e' || c == 'E') {
                m_number += char(c);
                // An exponent always makes it a double, as in "1e2".
                m_integer = false;
                ++i;
                m_state = State::NumberExponentSign;
            } else {
                m_state = State::NumberEnd;
            }
            break;
        case State::NumberExponentSign:
            if (c == '+' || c == '-') {
                m_number += char(c);
                ++i;
            }
            m_state = State::NumberExponent;
            break;
        case State::NumberEnd:
            // NumberEnd takes no byte: the byte that ended the number goes on to AfterValue or
            // Trailing.
            m_state = NumberIsValid() ? AfterValueState() : State::Failed;
            break;
        case State::AfterValue:
            ++i;
            if (IsSpace(c))
                break;
            if (c == ',') {
                // A comma in an object calls for another name, in an array for another value.
                m_state = m_open.back() ? State::NextKey : State::BeforeValue;
            } else if (c == (m_open.back() ? '}' : ']')) {
                m_open.pop_back();
                m_state = AfterValueState();
            } else {
                m_state = State::Failed;
            }
            break;
        // After the top container closes, only whitespace; a second document fails.
        case State::Trailing:
            ++i;
            if (!IsSpace(c))
                m_state = State::Failed;
            break;
        case State::Failed:
            break;
        }
        // Checked after every step, so a number is refused as soon as its text passes 65,536
        // characters, even within one piece.
        if (m_number.size() > MaximumNumberLength) {
            m_refusal = Refusal::NumberTooLong;
            m_state = State::Failed;
        }
    }
    return m_state != State::Failed;
}
