#pragma once

#include <QString>

#include <functional>

namespace MSP
{
namespace CCS
{
// Where the conversion service reports notable events (for example that the ITALGEO
// geoid is replaced by EGM96). The application installs its log once at start-up;
// until then, and after an empty handler is installed, lines go to qWarning().
// Process-wide and safe to use from any thread.
class CoordinateConversionLog
{
public:
    using Handler = std::function<void(const QString& line)>;

    static void setHandler(Handler handler);
    static void write(const QString& line);
};
}
}
