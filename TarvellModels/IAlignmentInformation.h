#pragma once

#include "AlignmentInformationType.h"

#include <QString>

// An alignment target: an antenna of a site or a microwave path. Its site or path name
// keys the report folder and the stored measurements.
class IAlignmentInformation
{
public:
    virtual ~IAlignmentInformation() = default;
    virtual AlignmentInformationType AlignmentInfoType() const = 0;
    virtual QString AlignmentInfoName() const = 0;
    virtual const QString& SiteOrPathName() const = 0;
};
