#include "I2cAccelerometer.h"

#include "DevicePath.h"
#include "I2cEffect.h"
#include "I2cRegisters.h"

#include <QFile>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr const char* kBus = "/dev/i2c-3";
constexpr uint8_t kDevice = 0x18;
constexpr uint8_t kFirstOutputRegister = 0x28;
constexpr uint8_t kIdentityRegister = 0x0F;
constexpr const char* kCalibrationFile = "tvln_cal.cal";
constexpr int kWindow = 10;
constexpr int kIgnoredCalibrationLines = 16;
constexpr double kRadiansToDegrees = 57.29577951308232;

// Set-up of the device, in the order it must be written: output rate and axes,
// filtering, data-ready signal, block update.
constexpr uint8_t kConfiguration[4][2] = {{0x20, 0x3F}, {0x21, 0x03}, {0x22, 0x02}, {0x23, 0x80}};

// The calibration file read as a text stream: lines, and tokens up to a delimiter.
// Like a stream, it fails for good once it runs out.
class CalibrationText
{
public:
    explicit CalibrationText(QByteArray text) : m_text(std::move(text)) {}

    void skipLine() { next('\n'); }

    // The text up to the delimiter (which is consumed) or the end. At the end already,
    // the read fails and gives an empty token.
    QByteArray next(char delimiter)
    {
        if (m_failed || m_position >= m_text.size()) {
            m_failed = true;
            return QByteArray();
        }
        const int end = m_text.indexOf(delimiter, m_position);
        QByteArray token;
        if (end < 0) {
            token = m_text.mid(m_position);
            m_position = m_text.size();
        } else {
            token = m_text.mid(m_position, end - m_position);
            m_position = end + 1;
        }
        return token;
    }

private:
    QByteArray m_text;
    int m_position = 0;
    bool m_failed = false;
};

// A number as the factory writes it: leading white space allowed, anything after the
// number ignored, always with a decimal point whatever the locale. A text without a
// number, a value beyond the range of a double and a non-finite value are refused.
bool ToNumber(const QByteArray& token, double* value)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const char* begin = token.constData();
    char* end = nullptr;
    errno = 0;
    const double number = strtod_l(begin, &end, cLocale);
    if (end == begin || errno == ERANGE || !std::isfinite(number))
        return false;
    *value = number;
    return true;
}

int16_t AxisCount(const uint8_t* bytes)
{
    // The 12-bit count sits in the upper bits of a little-endian 16-bit word.
    return int16_t(int16_t(uint16_t(bytes[0] | bytes[1] << 8)) >> 4);
}
}

I2cAccelerometer::I2cAccelerometer()
{
    m_bus = DeviceEffects::I2c().Get().Open(kBus);
    for (const auto& setting : kConfiguration)
        i2cWriteRegister(m_bus, kDevice, setting[0], setting[1]);
    loadCalibrationFile(kCalibrationFile);
    m_rollWindow.assign(kWindow, 0.0);
    m_tiltWindow.assign(kWindow, 0.0);
}

I2cAccelerometer::~I2cAccelerometer()
{
    if (m_bus >= 0)
        DeviceEffects::I2c().Get().Close(m_bus);
}

std::array<int16_t, 3> I2cAccelerometer::readRawAcceleration(bool* ok)
{
    uint8_t bytes[6] = {};
    const bool read = i2cReadRegisters(m_bus, kDevice, kFirstOutputRegister, bytes, 6) == 0;
    if (ok)
        *ok = read;
    if (!read)
        return {0, 0, 0};
    return {AxisCount(bytes), AxisCount(bytes + 2), AxisCount(bytes + 4)};
}

uint8_t I2cAccelerometer::readIdentity(bool* ok)
{
    uint8_t identity = 0;
    const bool read = i2cReadBlock(m_bus, kDevice, kIdentityRegister, &identity, 1) == 0;
    if (ok)
        *ok = read;
    return read ? identity : 0;
}

int I2cAccelerometer::printRawAcceleration(std::ostream& out)
{
    bool ok = false;
    const std::array<int16_t, 3> raw = readRawAcceleration(&ok);
    if (!ok)
        return 1;
    out << raw[0] / 1000.0 << ", " << raw[1] / 1000.0 << ", " << raw[2] / 1000.0 << std::endl;
    return 0;
}

double I2cAccelerometer::getAccRoll()
{
    bool ok = false;
    const std::array<int16_t, 3> raw = readRawAcceleration(&ok);
    // A device that does not answer gives no angle; the reading must not pass for a
    // level instrument, nor weigh in the average.
    if (!ok)
        return NoAngle;
    const double a = (-raw[0]) / 1000.0 - offset(0);
    const double b = raw[1] / 1000.0 - offset(1);
    const double c = raw[2] / 1000.0 - offset(2);
    double r;
    if (hasMatrix()) {
        const std::vector<double>& m = m_softCalibration;
        const double x = m[0] * a + m[3] * b + m[6] * c;
        const double z = m[2] * a + m[5] * b + m[8] * c;
        r = std::atan(b / std::sqrt(x * x + z * z));
    } else {
        r = std::atan(b / std::sqrt(a * a + c * c));
    }
    // A reading without any direction (all corrected components zero) gives no angle;
    // kept out of the average, it cannot turn the next ten angles into NaN.
    if (!std::isfinite(r))
        return NoAngle;
    return average(-(r * kRadiansToDegrees), m_rollWindow, m_rollCount, m_rollIndex);
}

double I2cAccelerometer::getAccTilt()
{
    bool ok = false;
    const std::array<int16_t, 3> raw = readRawAcceleration(&ok);
    if (!ok)
        return NoAngle;
    const double a = raw[0] / 1000.0 - offset(0);
    const double b = raw[1] / 1000.0 - offset(1);
    const double c = raw[2] / 1000.0 - offset(2);
    double t;
    if (hasMatrix()) {
        const std::vector<double>& m = m_softCalibration;
        const double y = m[1] * a + m[4] * b + m[7] * c;
        const double z = m[2] * a + m[5] * b + m[8] * c;
        t = std::atan(a / std::sqrt(y * y + z * z));
    } else {
        t = std::atan(a / std::sqrt(b * b + c * c));
    }
    if (!std::isfinite(t))
        return NoAngle;
    return average(-(t * kRadiansToDegrees), m_tiltWindow, m_tiltCount, m_tiltIndex);
}

double I2cAccelerometer::average(double value, std::vector<double>& window, int32_t& count,
                                 int32_t& index)
{
    window[size_t(index)] = value;
    if (count < kWindow)
        ++count;
    index = (index + 1) % kWindow;
    double sum = 0.0;
    for (double slot : window)
        sum += slot;
    return sum / count;
}

double I2cAccelerometer::offset(int axis) const
{
    return size_t(axis) < m_hardCalibration.size() ? m_hardCalibration[size_t(axis)] : 0.0;
}

bool I2cAccelerometer::hasMatrix() const
{
    return m_softCalibration.size() == 9;
}

int I2cAccelerometer::loadCalibrationFile(const QByteArray& path)
{
    // A file that cannot be opened reads as one without offsets.
    QByteArray contents;
    QFile file(QString::fromLocal8Bit(DevicePath::Map(path.constData())));
    if (file.open(QIODevice::ReadOnly))
        contents = file.readAll();
    CalibrationText text(contents);

    for (int i = 0; i < kIgnoredCalibrationLines; ++i)
        text.skipLine();

    auto noOffsets = [this] {
        m_hardCalibration.insert(m_hardCalibration.end(), 3, 0.0);
        return 1;
    };
    if (!text.next(' ').contains("cfcaoset"))
        return noOffsets();
    const char offsetDelimiters[3] = {' ', ' ', '\n'};
    for (char delimiter : offsetDelimiters) {
        double value = 0.0;
        if (!ToNumber(text.next(delimiter), &value))
            return noOffsets();
        m_hardCalibration.push_back(value);
    }

    if (!text.next(' ').contains("cfcagset"))
        return 0;
    for (int i = 0; i < 9; ++i) {
        double value = 0.0;
        if (!ToNumber(text.next(' '), &value)) {
            m_softCalibration.clear();
            return 1;
        }
        m_softCalibration.push_back(value);
    }
    return 0;
}
