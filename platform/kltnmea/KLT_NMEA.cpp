// The NMEA library of the instrument: frames the serial receiver's sentences out of the
// bytes of its port and reads them into the fix record.
//
// Numbers are read by hand, never with strtod or sscanf: the program runs with the
// technician's locale, whose decimal separator need not be a point.

#include "KLT_NMEA.h"

#include <cstring>

namespace
{
// Turns the receiver's byte stream into checked sentences, and those sentences into a running fix
// record. Frame is driven by KLT_NMEA_Communicator_Update and keeps a partial line in the
// communicator across reads; it hands "$>" replies to the reply handler and checksummed sentences
// to the callback. KLT_NMEA_Accumulator_ReceiveSentence checks a sentence again, splits it into
// fields that point into its text, and dispatches on the address to one reader per sentence type.
// Each reader parses its fields with small locale-free number readers, stores each value with a
// valid flag (zero when invalid) and reports any malformed field. The GSV reader also keeps a
// multi-message listing in the record's reserved bytes. The communicator must be initialised
// before Update or SetReplyHandler, and the accumulator before its first sentence.
constexpr uint32_t Initialised = 0x4E4D4541u; // "NMEA"
// Upper bound on fields per sentence: a sentence with more fields makes Split fail, and the whole
// sentence is reported malformed rather than truncated.
constexpr size_t MaxFields = 40;

// ---- Framing --------------------------------------------------------------------------------

int HexDigit(char c)
{
    // Either letter case is accepted; -1 lets callers reject a bad checksum digit or a bad GSV
    // signal id.
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// True when text[0, length) is "$<data>*hh" with a matching checksum and a single "*".
bool ChecksumMatches(const char* text, size_t length)
{
    // At least one character must lie between "$" and "*", so "$A*41" (length 5) is the shortest
    // text that can pass, and the star must sit exactly three from the end.
    if (length < 5 || text[0] != '$' || text[length - 3] != '*')
        return false;
    const int high = HexDigit(text[length - 2]);
    const int low = HexDigit(text[length - 1]);
    if (high < 0 || low < 0)
        return false;
    // The checksum is the XOR of the bytes strictly between "$" and "*": for "$A*41" the sum is
    // 0x41, and the digits give 4*16+1 = 0x41, so it matches.
    unsigned sum = 0;
    for (size_t i = 1; i < length - 3; ++i) {
        // A second star inside the data fails the line, so the star before the digits is the only
        // one.
        if (text[i] == '*')
            return false;
        sum ^= static_cast<unsigned char>(text[i]);
    }
    return sum == unsigned(high * 16 + low);
}

bool IsReply(const char* text, size_t length)
{
    // Replies are recognised before any checksum test, so they need no checksum.
    return length >= 2 && text[0] == '$' && text[1] == '>';
}

void EndLine(KLT_NMEA_Communicator_t* communicator)
{
    const size_t length = communicator->pending;
    // The framing state is cleared before any handler runs, and the NUL is written in place so
    // handlers receive a C string.
    communicator->inLine = 0;
    communicator->pending = 0;
    char* line = communicator->line;
    line[length] = '\0';
    if (IsReply(line, length)) {
        if (communicator->replyHandler)
            communicator->replyHandler(communicator->replyContext, line, length);
        return;
    }
    // A bad checksum, or no callback, drops the line silently; Update reports no error for it.
    if (!ChecksumMatches(line, length) || !communicator->callback)
        return;
    KLT_NMEA_Sentence_t sentence;
    // The NUL is copied too; the sentence record lives in this stack frame, so the callback must
    // copy anything it wants to keep.
    std::memcpy(sentence.text, line, length + 1);
    sentence.length = uint32_t(length);
    communicator->callback(communicator->context, &sentence);
}

void Frame(KLT_NMEA_Communicator_t* communicator, const unsigned char* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const unsigned char c = bytes[i];
        if (c == '$') {
            // A new line, whatever the one before had become.
            communicator->inLine = 1;
            communicator->line[0] = '$';
            communicator->pending = 1;
        } else if (!communicator->inLine) {
            // Bytes before the first "$", or after a dropped line, are ignored until the next "$".
            continue;
        } else if (c == '\r' || c == '\n') {
            // Either CR or LF ends a line; the LF of a CRLF pair then finds inLine at 0 and is
            // skipped.
            EndLine(communicator);
        } else if (c < 0x20 || c > 0x7E || communicator->pending >= KLT_NMEA_MAX_SENTENCE_LENGTH) {
            // Noise or an overlong line: drop it up to the next "$".
            communicator->inLine = 0;
            communicator->pending = 0;
        } else {
            // pending never exceeds KLT_NMEA_MAX_SENTENCE_LENGTH: a byte arriving when it already
            // equals that drops the line.
            communicator->line[communicator->pending++] = char(c);
        }
    }
}

// ---- Fields -----------------------------------------------------------------------------

struct Field
{
    const char* text = nullptr;
    size_t length = 0;

    bool Empty() const { return length == 0; }
    // The whole field must match, so "M" does not match "MM", and an empty field matches only an
    // empty word.
    bool Is(const char* word) const { return length == std::strlen(word) && std::memcmp(text, word, length) == 0; }
};

// A sentence's address and data fields, between "$" and "*".
struct Fields
{
    Field field[MaxFields];
    size_t count = 0;

    // Indexes past the last field yield an empty field, so readers may ask for any index; they
    // check count themselves to tell a short sentence from an empty field.
    Field At(size_t index) const { return index < count ? field[index] : Field(); }
};

bool Split(const KLT_NMEA_Sentence_t* sentence, Fields* fields)
{
    // The sentence has already passed ChecksumMatches, so its length is at least 5 and the
    // subtraction cannot wrap.
    const char* data = sentence->text + 1;
    const size_t length = sentence->length - 4; // without "$" and "*hh"
    size_t start = 0;
    // The loop runs up to i == length so the last field, which has no trailing comma, is emitted:
    // "GPHDT,90.0,T" gives three fields and "a,,b" has an empty middle one.
    for (size_t i = 0; i <= length; ++i) {
        if (i < length && data[i] != ',')
            continue;
        if (fields->count == MaxFields)
            return false;
        fields->field[fields->count].text = data + start;
        fields->field[fields->count].length = i - start;
        ++fields->count;
        start = i + 1;
    }
    return true;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Exactly `digits` decimal digits starting at text.
bool FixedDigits(const char* text, size_t digits, unsigned* value)
{
    unsigned result = 0;
    for (size_t i = 0; i < digits; ++i) {
        if (!IsDigit(text[i]))
            return false;
        // Callers bound the digit count: Unsigned allows at most 9, whose largest value
        // 999,999,999 fits in unsigned.
        result = result * 10 + unsigned(text[i] - '0');
    }
    *value = result;
    return true;
}

bool Unsigned(const Field& field, unsigned maximum, unsigned* value)
{
    // Only plain digits count: a sign, point or space fails, and a tenth digit is rejected before
    // parsing.
    if (field.Empty() || field.length > 9)
        return false;
    unsigned result = 0;
    if (!FixedDigits(field.text, field.length, &result) || result > maximum)
        return false;
    *value = result;
    return true;
}

// [+|-]digits[.digits] with at most 18 digits in all; *integerDigits tells how many came
// before the point.
bool Decimal(const Field& field, double* value, size_t* integerDigits = nullptr)
{
    const char* p = field.text;
    const char* end = field.text + field.length;
    bool negative = false;
    // A sign may appear once, at the start; a lone sign has no digits and fails below.
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    uint64_t mantissa = 0;
    size_t whole = 0;
    size_t fraction = 0;
    bool point = false;
    for (; p < end; ++p) {
        // A second point falls through to the digit test and fails.
        if (*p == '.' && !point) {
            point = true;
            continue;
        }
        // The 18-digit cap keeps the mantissa below 10^18, within uint64_t, so no digit can
        // overflow it.
        if (!IsDigit(*p) || whole + fraction == 18)
            return false;
        mantissa = mantissa * 10 + uint64_t(*p - '0');
        ++(point ? fraction : whole);
    }
    // "", "." and "-" hold no digits and fail.
    if (whole + fraction == 0)
        return false;
    // Example: "-12.50" gives mantissa 1250, fraction 2, scale 100, value -12.5 and two integer
    // digits.
    double result = double(mantissa);
    double scale = 1.0;
    for (size_t i = 0; i < fraction; ++i)
        scale *= 10.0;
    result /= scale;
    *value = negative && result != 0.0 ? -result : result; // never a negative zero
    if (integerDigits)
        *integerDigits = whole;
    return true;
}

// A number within [low, high].
bool DecimalIn(const Field& field, double low, double high, double* value)
{
    double result = 0.0;
    // The bounds are inclusive, so HDT's heading of 360.0 is accepted.
    if (!Decimal(field, &result) || result < low || result > high)
        return false;
    *value = result;
    return true;
}

// How a field was read.
enum class Reading
{
    None,      // empty: no reading
    Value,     // read
    Malformed, // held something unreadable or out of range
};

// "ddmm.mmmm" or "dddmm.mmmm" with its hemisphere letter: signed degrees.
Reading Angle(const Field& number, const Field& hemisphere, size_t degreeDigits, char positive, char negative,
              double limit, double* degrees)
{
    if (number.Empty())
        return Reading::None; // some receivers keep the letter of a position they lost
    double value = 0.0;
    size_t whole = 0;
    // Signed numbers are rejected because the hemisphere letter gives the sign; the integer part
    // must be exactly the degree digits plus two minute digits.
    if (number.text[0] == '+' || number.text[0] == '-' || !Decimal(number, &value, &whole)
        || whole != degreeDigits + 2 || hemisphere.length != 1)
        return Reading::Malformed;
    const char side = hemisphere.text[0];
    if (side != positive && side != negative)
        return Reading::Malformed;
    unsigned wholeDegrees = 0;
    // This cannot fail, because Decimal already accepted these leading characters as digits.
    FixedDigits(number.text, degreeDigits, &wholeDegrees);
    // Example: "4807.038" with "N" and two degree digits gives 48 degrees, minutes 4807.038 - 4800
    // = 7.038, and a result of 48 + 7.038/60 ≈ 48.1173; with "S" it is -48.1173.
    const double minutes = value - double(wholeDegrees) * 100.0;
    const double result = double(wholeDegrees) + minutes / 60.0;
    // Minutes of 60 or more, or a total beyond the 90 or 180 limit, make the field malformed
    // rather than clamped.
    if (minutes >= 60.0 || result > limit)
        return Reading::Malformed;
    *degrees = side == negative ? -result : result;
    return Reading::Value;
}

struct TimeOfDay
{
    uint8_t hour = 0;
    uint8_t minute = 0;
    float seconds = 0.0f;
};

// "hhmmss" or "hhmmss.s...".
Reading Time(const Field& field, TimeOfDay* time)
{
    if (field.Empty())
        return Reading::None;
    unsigned hour = 0;
    unsigned minute = 0;
    unsigned second = 0;
    // The first six characters must be the digits hhmmss, with seconds up to 59, so a leap second
    // "60" is malformed.
    if (field.length < 6 || !FixedDigits(field.text, 2, &hour) || !FixedDigits(field.text + 2, 2, &minute)
        || !FixedDigits(field.text + 4, 2, &second) || hour > 23 || minute > 59 || second > 59)
        return Reading::Malformed;
    double fraction = 0.0;
    if (field.length > 6) {
        // Anything after the six digits must be a point followed by at least one digit; "123519."
        // is malformed.
        if (field.text[6] != '.' || field.length == 7)
            return Reading::Malformed;
        // The field passed to Decimal starts at the point, so ".5" reads as 0.5 with no integer
        // digits.
        const Field digits{field.text + 6, field.length - 6};
        if (!Decimal(digits, &fraction))
            return Reading::Malformed;
    }
    time->hour = uint8_t(hour);
    time->minute = uint8_t(minute);
    // Never rounds up to 60: a float holds 59.99 as 59.99.
    time->seconds = float(double(second) + fraction);
    // Example: "235959.99999999" sums to 59.99999999, which float rounds to 60.0f; it is clamped
    // to 59.999.
    if (time->seconds >= 60.0f)
        time->seconds = 59.999f;
    return Reading::Value;
}

struct Date
{
    uint8_t day = 0;
    uint8_t month = 0;
    uint16_t year = 0;
};

bool IsCalendarDate(unsigned day, unsigned month, unsigned year)
{
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Years are limited to 1980-2099, which covers RMC's two-digit mapping; the day must not
    // exceed the month's length.
    if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1)
        return false;
    // This is the Gregorian rule: 2000 is a leap year, and 2100 lies outside the accepted range.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= days[month - 1] + ((month == 2 && leap) ? 1u : 0u);
}

// ZDA's three fields "dd", "mm", "yyyy".
Reading ZdaDate(const Field& day, const Field& month, const Field& year, Date* date)
{
    // Only all three fields empty counts as no reading; one empty field among filled ones is
    // malformed.
    if (day.Empty() && month.Empty() && year.Empty())
        return Reading::None;
    unsigned d = 0;
    unsigned m = 0;
    unsigned y = 0;
    if (day.length != 2 || month.length != 2 || year.length != 4 || !FixedDigits(day.text, 2, &d)
        || !FixedDigits(month.text, 2, &m) || !FixedDigits(year.text, 4, &y) || !IsCalendarDate(d, m, y))
        return Reading::Malformed;
    *date = Date{uint8_t(d), uint8_t(m), uint16_t(y)};
    return Reading::Value;
}

// RMC's "ddmmyy".
Reading RmcDate(const Field& field, Date* date)
{
    if (field.Empty())
        return Reading::None;
    unsigned d = 0;
    unsigned m = 0;
    unsigned y = 0;
    if (field.length != 6 || !FixedDigits(field.text, 2, &d) || !FixedDigits(field.text + 2, 2, &m)
        || !FixedDigits(field.text + 4, 2, &y))
        return Reading::Malformed;
    // Two-digit years 80-99 map to 1980-1999 and 00-79 to 2000-2079: "230394" is 23 March 1994.
    y += y >= 80 ? 1900 : 2000;
    if (!IsCalendarDate(d, m, y))
        return Reading::Malformed;
    *date = Date{uint8_t(d), uint8_t(m), uint16_t(y)};
    return Reading::Value;
}

// A number within [low, high], or no reading.
Reading Number(const Field& field, double low, double high, double* value)
{
    if (field.Empty())
        return Reading::None;
    // Empty means no reading; anything present but unreadable or out of bounds is malformed.
    return DecimalIn(field, low, high, value) ? Reading::Value : Reading::Malformed;
}

// ---- Storing into the record -------------------------------------------------------------

// Collects whether any field of a sentence was malformed.
struct Outcome
{
    bool malformed = false;

    // True for a value to store; notes a malformed field.
    bool Take(Reading reading)
    {
        // Once malformed, the outcome stays malformed for the rest of the sentence.
        malformed = malformed || reading == Reading::Malformed;
        return reading == Reading::Value;
    }
    // A sentence with any malformed field returns the error even though its good fields were still
    // stored.
    int Result() const { return malformed ? int(KLT_ERROR_MALFORMED_SENTENCE) : int(KLT_OK); }
};

// An invalid reading stores zero beside a zero flag, so no stale value stays behind a cleared
// flag.
template <typename T>
void Store(T* value, uint8_t* valid, bool isValid, T reading)
{
    *value = isValid ? reading : T(0);
    *valid = isValid ? 1 : 0;
}

void StoreTime(KLT_NMEA_Accumulator_t* record, bool isValid, const TimeOfDay& time)
{
    record->hour = isValid ? time.hour : 0;
    record->minute = isValid ? time.minute : 0;
    record->seconds = isValid ? time.seconds : 0.0f;
    record->timeValid = isValid ? 1 : 0;
}

void StoreDate(KLT_NMEA_Accumulator_t* record, bool isValid, const Date& date)
{
    record->day = isValid ? date.day : 0;
    record->month = isValid ? date.month : 0;
    record->year = isValid ? date.year : 0;
    record->dateValid = isValid ? 1 : 0;
}

// One hour, in seconds: an earlier time within this allowance is taken as the same epoch, not a
// new day.
constexpr double DayTurnoverMargin = 3600.0;

// Seconds since midnight, from 0 to just under 86400.
double SecondsOfDay(uint8_t hour, uint8_t minute, float seconds)
{
    return double(hour) * 3600.0 + double(minute) * 60.0 + double(seconds);
}

// ---- Sentences ---------------------------------------------------------------------------

int Gga(KLT_NMEA_Accumulator_t* record, const Fields& f)
{
    Outcome outcome;
    // A GGA with fewer than 15 fields is malformed, and every value it carries is stored as
    // invalid.
    const bool complete = f.count >= 15;
    if (!complete)
        outcome.malformed = true;

    // GGA carries no date. A time far earlier than the one held means the day turned
    // over (or the receiver restarted): the date held no longer goes with it. Sentences
    // of one epoch may round the same instant differently, hence the margin.
    TimeOfDay time;
    const bool timeValid = complete && outcome.Take(Time(f.At(1), &time));
    // Example: with 23:59:59 held (86399 s) and 00:00:01 read (1 s), 1 + 3600 < 86399, so the date
    // is cleared; 12:00:00 after 12:00:30 falls within the margin and keeps it.
    if (timeValid && record->timeValid
        && SecondsOfDay(time.hour, time.minute, time.seconds) + DayTurnoverMargin
               < SecondsOfDay(record->hour, record->minute, record->seconds))
        StoreDate(record, false, Date());
    // GGA stores its time whether or not there is a fix; an unreadable or empty time clears the
    // held one.
    StoreTime(record, timeValid, time);

    unsigned quality = 0;
    const Field qualityField = f.At(6);
    // An empty quality field means no fix but is not malformed; a non-digit, or a value above 9,
    // is malformed.
    if (complete && !qualityField.Empty() && !Unsigned(qualityField, 9, &quality))
        outcome.malformed = true;
    // Qualities 1 to 5 count as a fix; 0 and 6-9 leave every position value of this sentence
    // invalid.
    const bool fix = complete && quality >= 1 && quality <= 5;

    // Every field is read (and a malformed one reported) even without a fix; only with a
    // fix is a reading valid.
    double latitude = 0.0;
    const bool latitudeValid = outcome.Take(Angle(f.At(2), f.At(3), 2, 'N', 'S', 90.0, &latitude)) && fix;
    double longitude = 0.0;
    const bool longitudeValid = outcome.Take(Angle(f.At(4), f.At(5), 3, 'E', 'W', 180.0, &longitude)) && fix;

    unsigned satellites = 0;
    bool satellitesValid = false;
    // An empty satellite count is no reading, not a malformed field.
    if (!f.At(7).Empty()) {
        satellitesValid = Unsigned(f.At(7), 255, &satellites);
        outcome.malformed = outcome.malformed || !satellitesValid;
    }
    satellitesValid = satellitesValid && fix;

    // A value counts only with the unit "M"; another unit makes it malformed, and it is not
    // converted.
    const auto metres = [&outcome](const Field& value, const Field& unit, double limit, double* result) {
        if (value.Empty())
            return false;
        const bool read = DecimalIn(value, -limit, limit, result) && unit.Is("M");
        outcome.malformed = outcome.malformed || !read;
        return read;
    };
    double altitude = 0.0;
    const bool altitudeValid = metres(f.At(9), f.At(10), 100000.0, &altitude) && fix;
    double separation = 0.0;
    const bool separationValid = metres(f.At(11), f.At(12), 200.0, &separation) && fix;

    // Every GGA overwrites all five values, so a sentence without a fix clears position, altitude,
    // separation and satellite count.
    Store(&record->latitude, &record->latitudeValid, latitudeValid && complete, latitude);
    Store(&record->longitude, &record->longitudeValid, longitudeValid && complete, longitude);
    Store(&record->altitude, &record->altitudeValid, altitudeValid && complete, float(altitude));
    Store(&record->geoidSeparation, &record->geoidSeparationValid, separationValid && complete, float(separation));
    Store(&record->satellitesInUse, &record->satellitesInUseValid, satellitesValid && complete,
          uint8_t(satellites));
    return outcome.Result();
}

int Zda(KLT_NMEA_Accumulator_t* record, const Fields& f)
{
    Outcome outcome;
    // ZDA needs the address plus time, day, month and year; a short one clears both time and date.
    const bool complete = f.count >= 5;
    outcome.malformed = !complete;
    TimeOfDay time;
    Date date;
    const bool timeValid = complete && outcome.Take(Time(f.At(1), &time));
    const bool dateValid = complete && outcome.Take(ZdaDate(f.At(2), f.At(3), f.At(4), &date));
    StoreTime(record, timeValid, time);
    StoreDate(record, dateValid, date);
    return outcome.Result();
}

int Rmc(KLT_NMEA_Accumulator_t* record, const Fields& f)
{
    // The status concerns the position, which comes from GGA; time and date stand on
    // their own fields.
    Outcome outcome;
    const bool complete = f.count >= 10;
    outcome.malformed = !complete;
    TimeOfDay time;
    Date date;
    const bool timeValid = complete && outcome.Take(Time(f.At(1), &time));
    // RMC and ZDA each overwrite time and date, so an empty field in one clears what the other
    // stored.
    const bool dateValid = complete && outcome.Take(RmcDate(f.At(9), &date));
    StoreTime(record, timeValid, time);
    StoreDate(record, dateValid, date);
    return outcome.Result();
}

void StoreHeading(KLT_NMEA_Accumulator_t* record, bool isValid, double heading)
{
    Store(&record->heading, &record->headingValid, isValid, float(heading));
}

int Hdt(KLT_NMEA_Accumulator_t* record, const Fields& f)
{
    Outcome outcome;
    double heading = 0.0;
    bool valid = false;
    // HDT needs a heading followed by "T"; a heading with any other marker is malformed and stored
    // as invalid.
    if (f.count < 3) {
        outcome.malformed = true;
    } else {
        valid = outcome.Take(Number(f.At(1), 0.0, 360.0, &heading));
        if (valid && !f.At(2).Is("T")) {
            outcome.malformed = true;
            valid = false;
        }
    }
    StoreHeading(record, valid, heading);
    return outcome.Result();
}

int Hpr(KLT_NMEA_Accumulator_t* record, const Fields& f)
{
    Outcome outcome;
    double heading = 0.0;
    bool valid = false;
    if (f.count < 7) {
        outcome.malformed = true;
    } else {
        // The heading is field 3; without "N" in field 6 it is stored as invalid, but that alone
        // is not reported as malformed.
        valid = outcome.Take(Number(f.At(3), 0.0, 360.0, &heading)) && f.At(6).Is("N");
    }
    StoreHeading(record, valid, heading);
    return outcome.Result();
}

int Attstat(KLT_NMEA_Accumulator_t* record, const Fields& f)
{
    Outcome outcome;
    double tilt = 0.0;
    double roll = 0.0;
    bool tiltValid = false;
    bool rollValid = false;
    const Field status = f.At(5);
    // A status in field 5 other than empty, "A" or "V" is malformed and clears both tilt and roll.
    if (f.count < 6 || !(status.Empty() || status.Is("A") || status.Is("V"))) {
        outcome.malformed = true;
    } else {
        // Read both in any case, so that a garbled one is reported even without status A.
        tiltValid = outcome.Take(Number(f.At(3), -90.0, 90.0, &tilt)) && status.Is("A");
        rollValid = outcome.Take(Number(f.At(4), -180.0, 180.0, &roll)) && status.Is("A");
    }
    // Tilt and roll become valid only with status "A".
    Store(&record->tilt, &record->tiltValid, tiltValid, float(tilt));
    Store(&record->roll, &record->rollValid, rollValid, float(roll));
    return outcome.Result();
}

// A satellite listing in progress, kept in the record's reserved bytes 82 to 96: five
// bytes per constellation.
enum ListingByte
{
    // Byte offsets within one constellation's five-byte listing; NextMessage holds the number of
    // the message expected next.
    NextMessage, // 0: none in progress
    Messages,
    Tracked,
    Lowest,
    Highest,
    ListingSize
};

constexpr size_t ListingOffset = 82;
// These assertions tie the listings to the record layout: moving or shrinking reserved82 stops
// compilation.
static_assert(offsetof(KLT_NMEA_Accumulator_t, reserved82) == ListingOffset, "listings in bytes 82 on");
static_assert(3 * ListingSize <= sizeof(KLT_NMEA_Accumulator_t::reserved82), "three listings fit");

int Grade(unsigned snr)
{
    // Maps a nonzero SNR to grades 1-5, with 5 the best: for example, 42 gives 4. An SNR of zero
    // is filtered out before this call.
    if (snr >= 45)
        return 5; // A
    if (snr >= 40)
        return 4; // B
    if (snr >= 35)
        return 3; // C
    if (snr >= 30)
        return 2; // D
    return 1;     // F
}

struct Constellation
{
    uint8_t* satellites;
    uint8_t* countValid;
    int32_t* lowest;
    int32_t* highest;
    uint8_t* listing;
};

// Gsv is reached only with a five-character address, so both talker letters exist; GP, GL, BD and
// GB select a listing slot, and other talkers are ignored with KLT_OK.
bool ConstellationOf(KLT_NMEA_Accumulator_t* record, const Field& address, Constellation* c)
{
    const char a = address.text[0];
    const char b = address.text[1];
    uint8_t* listings = record->reserved82;
    if (a == 'G' && b == 'P')
        *c = {&record->gpsSatellites, &record->gpsCountValid, &record->gpsSnrGradeLowest,
              &record->gpsSnrGradeHighest, listings};
    else if (a == 'G' && b == 'L')
        *c = {&record->glonassSatellites, &record->glonassCountValid, &record->glonassSnrGradeLowest,
              &record->glonassSnrGradeHighest, listings + ListingSize};
    else if ((a == 'B' && b == 'D') || (a == 'G' && b == 'B'))
        *c = {&record->beidouSatellites, &record->beidouCountValid, &record->beidouSnrGradeLowest,
              &record->beidouSnrGradeHighest, listings + 2 * ListingSize};
    else
        return false;
    return true;
}

int Gsv(KLT_NMEA_Accumulator_t* record, const Fields& f)
{
    Constellation c;
    if (!ConstellationOf(record, f.At(0), &c))
        return KLT_OK;
    uint8_t* listing = c.listing;

    // Header, then groups of four (number, elevation, azimuth, SNR), then maybe a signal.
    unsigned messages = 0;
    unsigned number = 0;
    unsigned inView = 0;
    // Example: 20 fields are the header plus four groups; 21 add a signal id in field 20; 18 (rest
    // 14) are malformed.
    const size_t rest = f.count >= 4 ? f.count - 4 : 0;
    const bool withSignal = rest % 4 == 1;
    // The header must hold 1-9 messages, a message number within 1..messages and 0-99 satellites
    // in view, with at most four groups.
    bool wellFormed = f.count >= 4 && (rest % 4 == 0 || withSignal) && rest / 4 <= 4
                      && Unsigned(f.At(1), 9, &messages) && messages >= 1 && Unsigned(f.At(2), 9, &number)
                      && number >= 1 && number <= messages && Unsigned(f.At(3), 99, &inView);
    unsigned signal = 1;
    if (wellFormed && withSignal) {
        // Multi-band receivers also list a signal that NMEA has no number for, with the
        // field left empty: that is another signal, not a broken sentence.
        const Field id = f.At(f.count - 1);
        // A present hex id sets the signal; an empty id gives 0, so after its checks the sentence
        // is ignored. Without a signal field, signal stays 1.
        signal = id.length == 1 ? unsigned(HexDigit(id.text[0])) : 0u;
        wellFormed = id.Empty() || (id.length == 1 && HexDigit(id.text[0]) >= 0);
    }
    unsigned tracked = 0;
    int lowest = 0;
    int highest = 0;
    // Each group with a nonzero SNR counts as tracked; lowest at 0 means no grade has been seen
    // yet.
    for (size_t group = 0; wellFormed && group < rest / 4; ++group) {
        const Field snrField = f.At(4 + group * 4 + 3);
        if (snrField.Empty())
            continue; // in view, not tracked
        unsigned snr = 0;
        if (!Unsigned(snrField, 99, &snr)) {
            wellFormed = false;
            break;
        }
        if (snr == 0)
            continue;
        const int grade = Grade(snr);
        ++tracked;
        lowest = lowest == 0 || grade < lowest ? grade : lowest;
        highest = grade > highest ? grade : highest;
    }

    if (!wellFormed) {
        // No count can be trusted for this constellation until a whole listing comes.
        std::memset(listing, 0, ListingSize);
        Store(c.satellites, c.countValid, false, uint8_t(0));
        *c.lowest = 0;
        *c.highest = 0;
        return KLT_ERROR_MALFORMED_SENTENCE;
    }
    // Only signal 1, or a sentence without a signal field, updates the listing.
    if (signal != 1)
        return KLT_OK; // another signal's listing of the same satellites

    // Message 1 always starts a fresh listing, discarding any listing in progress.
    if (number == 1) {
        listing[NextMessage] = 1;
        listing[Messages] = uint8_t(messages);
        listing[Tracked] = 0;
        listing[Lowest] = 0;
        listing[Highest] = 0;
    } else if (listing[NextMessage] != number || listing[Messages] != messages) {
        // A message went missing: this listing is incomplete, the last whole one stands.
        std::memset(listing, 0, ListingSize);
        return KLT_OK;
    }
    // Example: a three-message listing whose messages track 4, 3 and 1 satellites reaches Tracked
    // 8; message 3 equals messages, so 8 is stored and the listing goes idle.
    listing[Tracked] = uint8_t(listing[Tracked] + tracked);
    if (lowest != 0 && (listing[Lowest] == 0 || lowest < listing[Lowest]))
        listing[Lowest] = uint8_t(lowest);
    if (highest > listing[Highest])
        listing[Highest] = uint8_t(highest);
    listing[NextMessage] = uint8_t(number + 1);

    // The count and grades change only when the last message of an unbroken run arrives; until
    // then the previous result stands.
    if (number == messages) {
        Store(c.satellites, c.countValid, true, listing[Tracked]);
        *c.lowest = listing[Lowest];
        *c.highest = listing[Highest];
        std::memset(listing, 0, ListingSize);
    }
    return KLT_OK;
}

// A sentence record that holds a whole sentence with a matching checksum.
bool IsWholeSentence(const KLT_NMEA_Sentence_t* sentence)
{
    const size_t length = sentence->length;
    // A sentence record from outside is checked again: its length must be within bounds, with a
    // NUL exactly at length and none before it.
    if (length > KLT_NMEA_MAX_SENTENCE_LENGTH || sentence->text[length] != '\0'
        || std::memchr(sentence->text, '\0', length) != nullptr)
        return false;
    return !IsReply(sentence->text, length) && ChecksumMatches(sentence->text, length);
}

bool IsType(const Field& address, const char* type)
{
    // A two-letter talker and the type.
    return address.length == 5 && std::memcmp(address.text + 2, type, 3) == 0;
}
}

extern "C" {

int KLT_NMEA_Accumulator_Initialize(KLT_NMEA_Accumulator_t* accumulator)
{
    if (!accumulator)
        return KLT_ERROR_NULL_ARGUMENT;
    // Zeroing clears every valid flag and leaves each GSV listing idle.
    std::memset(accumulator, 0, sizeof *accumulator);
    return KLT_OK;
}

int KLT_NMEA_Accumulator_ReceiveSentence(KLT_NMEA_Accumulator_t* accumulator, const KLT_NMEA_Sentence_t* sentence)
{
    if (!accumulator || !sentence)
        return KLT_ERROR_NULL_ARGUMENT;
    if (!IsWholeSentence(sentence))
        return KLT_ERROR_MALFORMED_SENTENCE;
    Fields fields;
    if (!Split(sentence, &fields))
        return KLT_ERROR_MALFORMED_SENTENCE;
    const Field address = fields.At(0);
    // Proprietary PSAT sentences name their type in field 1 instead of in the address.
    if (address.Is("PSAT")) {
        if (fields.At(1).Is("HPR"))
            return Hpr(accumulator, fields);
        if (fields.At(1).Is("ATTSTAT"))
            return Attstat(accumulator, fields);
        return KLT_OK;
    }
    if (IsType(address, "GGA"))
        return Gga(accumulator, fields);
    if (IsType(address, "ZDA"))
        return Zda(accumulator, fields);
    if (IsType(address, "RMC"))
        return Rmc(accumulator, fields);
    if (IsType(address, "HDT"))
        return Hdt(accumulator, fields);
    if (IsType(address, "GSV"))
        return Gsv(accumulator, fields);
    // Unknown types and talkers succeed without touching the record.
    return KLT_OK;
}

int KLT_NMEA_Communicator_Initialize(KLT_COM_t* com, KLT_NMEA_SentenceCallback_t callback, void* context,
                                     KLT_NMEA_Communicator_t* communicator, int options)
{
    if (!com || !callback || !communicator)
        return KLT_ERROR_NULL_ARGUMENT;
    // Only options equal to 0 are supported.
    if (options != 0)
        return KLT_ERROR_UNSUPPORTED;
    if (com->fd < 0)
        return KLT_ERROR_NOT_OPEN;
    std::memset(communicator, 0, sizeof *communicator);
    communicator->com = com;
    communicator->callback = callback;
    communicator->context = context;
    // Update and SetReplyHandler check for this marker before doing anything.
    communicator->state = Initialised;
    return KLT_OK;
}

int KLT_NMEA_Communicator_Update(KLT_NMEA_Communicator_t* communicator)
{
    if (!communicator)
        return KLT_ERROR_NULL_ARGUMENT;
    if (communicator->state != Initialised || !communicator->com)
        return KLT_ERROR_NOT_OPEN;
    // Guards against re-entry: a callback that calls Update while Frame runs gets KLT_ERROR_BUSY.
    if (communicator->busy)
        return KLT_ERROR_BUSY;
    communicator->busy = 1;
    int result = KLT_OK;
    size_t total = 0;
    unsigned char buffer[512];
    // Reads at most KLT_NMEA_MAX_READ_PER_UPDATE bytes per call, in chunks of up to 512; a partial
    // line stays in the communicator for the next call.
    while (total < KLT_NMEA_MAX_READ_PER_UPDATE) {
        size_t count = 0;
        const size_t room = KLT_NMEA_MAX_READ_PER_UPDATE - total;
        result = KLT_COM_Read(communicator->com, buffer, room < sizeof buffer ? room : sizeof buffer, &count);
        // Stops at the first read error or empty read; the error is returned, but bytes already
        // read have been framed.
        if (result != KLT_OK || count == 0)
            break;
        total += count;
        Frame(communicator, buffer, count);
    }
    communicator->busy = 0;
    return result;
}

int KLT_NMEA_Communicator_SetReplyHandler(KLT_NMEA_Communicator_t* communicator, KLT_NMEA_ReplyHandler_t handler,
                                          void* context)
{
    if (!communicator)
        return KLT_ERROR_NULL_ARGUMENT;
    if (communicator->state != Initialised)
        return KLT_ERROR_NOT_OPEN;
    communicator->replyHandler = handler;
    // Passing a null handler clears the context as well.
    communicator->replyContext = handler ? context : nullptr;
    return KLT_OK;
}
}
