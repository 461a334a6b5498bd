#include "AlignmentScreen.h"

#include "IAlignerModel.h"
#include "IApplicationModel.h"

AlignmentScreen::AlignmentScreen(QWidget* parent)
    : PlainScreen(parent, QString(), true)
{
}

AlignmentScreen::~AlignmentScreen() = default;

QString AlignmentScreen::ScreenTitle()
{
    IAlignerModel* aligner = ApplicationModel() ? ApplicationModel()->GetAlignerModel() : nullptr;
    if (!aligner)
        return QString();
    switch (aligner->GetMode()) {
    case AlignmentInformationType::Site:
        return QStringLiteral("Antenna Alignment");
    case AlignmentInformationType::Path:
        return QStringLiteral("Microwave Alignment");
    default:
        return QString();
    }
}
