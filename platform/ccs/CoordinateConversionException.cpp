/*
 * Owns its message string, so getMessage and what return the same pointer, valid for as long as
 * the exception object lives.
 */
#include "CoordinateConversionException.h"

#include <utility>

namespace MSP
{
namespace CCS
{
CoordinateConversionException::CoordinateConversionException(std::string message)
    : m_message(std::move(message))
{
}

const char* CoordinateConversionException::getMessage() const noexcept
{
    return m_message.c_str();
}

const char* CoordinateConversionException::what() const noexcept
{
    return m_message.c_str();
}
}
}
