#pragma once

#include "IAlignmentInformation.h"
#include "IGeolocation.h"

// A microwave path alignment target: the path and the position and height of its far end,
// from which the aligner computes the target orientation.
class IPathInformation : public IAlignmentInformation
{
public:
    AlignmentInformationType AlignmentInfoType() const override { return AlignmentInformationType::Path; }
    QString AlignmentInfoName() const override { return QStringLiteral("Path Information"); }

    virtual const QString& PathIdentifier() const = 0;
    // The far end; owned by the path information.
    virtual IGeolocation* TargetLocation() const = 0;
};
