/*
 * Sets the shared paging buttons and page counter from the viewer's current and last page indices,
 * which both count from zero. A null viewer reads as page 0 of a one-page manual. A negative last
 * page means the manual could not be read.
 */
#include "HelpPageControls.h"

#include "PdfViewController.h"

#include <QLabel>
#include <QPushButton>

void HelpPageControls::Update(PdfViewController* pages) const
{
    const int current = pages ? pages->CurrentPage() : 0;
    const int last = pages ? pages->LastPage() : 0;
    if (last < 0) {
        // The manual could not be read: there is no page to show or to turn to.
        for (QPushButton* button : {previous, next, beginning, end, zoomIn}) {
            if (button)
                button->setEnabled(false);
        }
        counter->setText(QStringLiteral("0/0"));
        return;
    }
    // On page 0, previous and beginning are off; on the last page, next and end are off. With a
    // single page (current 0, last 0), all four are off.
    previous->setEnabled(current != 0);
    next->setEnabled(current != last);
    beginning->setEnabled(current != 0);
    end->setEnabled(current != last);
    if (zoomIn)
        zoomIn->setEnabled(true);
    // Indices are shown counting from one: current 2 with last 9 reads "3/10".
    counter->setText(QString::number(current + 1) + QLatin1Char('/') + QString::number(last + 1));
}
