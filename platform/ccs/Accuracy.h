#pragma once

namespace MSP
{
namespace CCS
{
// Accuracy estimate of a position. The instrument never asks for one; the
// conversion service takes and returns it only to keep its calling shape.
class Accuracy
{
public:
    Accuracy() = default;
};
}
}
