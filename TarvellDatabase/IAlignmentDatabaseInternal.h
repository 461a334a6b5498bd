#pragma once

#include "IAlignmentDatabase.h"

// The database as its manager sees it. No connection stays open between operations, so
// closing has nothing to release.
class IAlignmentDatabaseInternal : public IAlignmentDatabase
{
public:
    virtual void Close() = 0;
};
