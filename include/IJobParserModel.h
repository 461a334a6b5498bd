#pragma once

// The jobs file: the work orders and their alignment tests.
class IJobParserModel
{
public:
    virtual ~IJobParserModel() = default;
};
