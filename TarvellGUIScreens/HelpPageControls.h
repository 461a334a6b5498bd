#pragma once

class PdfViewController;
class QLabel;
class QPushButton;

// The paging buttons and the page counter that both manual screens share. Each button is
// enabled only where it can move; the counter reads "page/pages". Without a readable
// manual the counter reads "0/0" and nothing can be paged or zoomed.
struct HelpPageControls
{
    QPushButton* previous;
    QPushButton* next;
    QPushButton* beginning;
    QPushButton* end;
    // Null on the zoomed screen, whose zoom-in stays disabled.
    QPushButton* zoomIn;
    QLabel* counter;

    void Update(PdfViewController* pages) const;
};
