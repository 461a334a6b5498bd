#pragma once

#include <exception>
#include <string>

namespace MSP
{
namespace CCS
{
// Thrown by the conversion service for anything it cannot convert: an unknown
// datum, an unsupported coordinate or height type, input that is not a position,
// or a failure of the underlying geodesy library.
class CoordinateConversionException : public std::exception
{
public:
    explicit CoordinateConversionException(std::string message);

    const char* getMessage() const noexcept;
    const char* what() const noexcept override;

private:
    std::string m_message;
};
}
}
