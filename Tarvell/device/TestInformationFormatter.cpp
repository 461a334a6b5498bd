/*
 * Every text method returns the placeholder built by NotAvailable, so changing that one function
 * changes all eleven texts. Only the distance text differs: it is empty.
 */
#include "TestInformationFormatter.h"

namespace
{
QString NotAvailable()
{
    return QStringLiteral("---");
}
}

QString TestInformationFormatter::CurrentPositionXText()
{
    return NotAvailable();
}

QString TestInformationFormatter::CurrentPositionYText()
{
    return NotAvailable();
}

QString TestInformationFormatter::CurrentPositionZText()
{
    return NotAvailable();
}

QString TestInformationFormatter::TargetPositionXText()
{
    return NotAvailable();
}

QString TestInformationFormatter::TargetPositionYText()
{
    return NotAvailable();
}

QString TestInformationFormatter::TargetPositionZText()
{
    return NotAvailable();
}

QString TestInformationFormatter::XLabel()
{
    return NotAvailable();
}

QString TestInformationFormatter::YLabel()
{
    return NotAvailable();
}

QString TestInformationFormatter::ZLabel()
{
    return NotAvailable();
}

QString TestInformationFormatter::DateText()
{
    return NotAvailable();
}

QString TestInformationFormatter::TimeText()
{
    return NotAvailable();
}

// The caller must give distance its own starting value, because this method leaves it as it was.
QString TestInformationFormatter::DistanceToTargetText(double* /*distance*/)
{
    return QString();
}

// Holds no resources, so there is nothing to release here.
void TestInformationFormatter::Shutdown()
{
}
