// A page turn on the zoomed manual screen, from the press on its "next" button to the new
// page shown in the view, against Poppler rendering the same page at the same 600 x 450
// in the same run: the screen's own cost on top of the render. Each turn must render
// exactly once. Target: the median turn at most 1.3 times the median render.

#include "BenchmarkRun.h"
#include "DevicePath.h"
#include "FakeApplicationModel.h"
#include "HelpPdfModel.h"
#include "HelpScreenZoomed.h"
#include "TestRoot.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTest>

#include <poppler-qt5.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
// The manual's page count. The screen's model numbers pages from 0, so main expects LastPage to be
// kPages - 1, that is 11.
constexpr int kPages = 12;

// A manual of text pages with a drawing on each, as the real one has.
bool WriteManual(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    // At 300 dpi the 150-unit inset of the text box below is half an inch on each side.
    writer.setResolution(300);
    QPainter painter(&writer);
    // Fails before drawing anything if the painter could not open the file.
    if (!painter.isActive())
        return false;
    for (int page = 1; page <= kPages; ++page) {
        // A new page is started only from the second page on, so the first page is not left blank.
        if (page > 1)
            writer.newPage();
        painter.setFont(QFont(QStringLiteral("Arial"), 11));
        QString text;
        // Forty-five numbered lines per page, such as 3.1 to 3.45 on page 3, fill most of each
        // page with text.
        for (int line = 0; line < 45; ++line)
            text += QStringLiteral("%1.%2 Align the antenna until every indicator turns green, then save.\n")
                        .arg(page)
                        .arg(line + 1);
        painter.drawText(QRect(150, 150, writer.width() - 300, writer.height() - 300), Qt::AlignTop, text);
        painter.setPen(QPen(Qt::darkBlue, 8));
        // An ellipse of 600 x 400 units, centred across the page and three quarters of the way
        // down, is the drawing on every page.
        painter.drawEllipse(QPoint(writer.width() / 2, writer.height() * 3 / 4), 300, 200);
    }
    // end() reports whether the PDF was finished; if it was not, WriteManual fails.
    return painter.end();
}

// Counts the renders the screen asks for.
class CountingRenderer : public IPdfRendererModel
{
public:
    explicit CountingRenderer(IPdfRendererModel* inner)
        : m_inner(inner)
    {
    }
    // Each render the screen requests is counted before it is forwarded, and the inner renderer's
    // image is returned unchanged.
    QImage RenderCurrentPage(int width, int height) override
    {
        ++renders;
        return m_inner->RenderCurrentPage(width, height);
    }
    int CurrentPage() override { return m_inner->CurrentPage(); }
    int LastPage() override { return m_inner->LastPage(); }
    void GoToNextPage() override { m_inner->GoToNextPage(); }
    void GoToPreviousPage() override { m_inner->GoToPreviousPage(); }
    void GoToPage(int page) override { m_inner->GoToPage(page); }
    // This is the one call that is not forwarded to the inner renderer.
    void NoOperation() override {}

    // Read by main before and after each turn; the difference must be exactly 1.
    int renders = 0;

private:
    IPdfRendererModel* m_inner;
};

double Median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    // For an even count this takes the upper of the two middle values: of 120 samples, index 60
    // after sorting. An empty list gives 0.
    return samples.empty() ? 0.0 : samples[samples.size() / 2];
}
}

int main(int argc, char** argv)
{
    // Keeps any platform the environment already names and falls back to offscreen, so the
    // benchmark runs without a display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    TestRoot root;
    if (!root.IsValid())
        return 2;
    QApplication app(argc, argv);
    BenchmarkRun run(QStringLiteral("Zoomed manual page turn against a bare Poppler render of the page."));
    const int turns = run.Count(120, 6);

    // The manual is written to the host path that DevicePath::Map gives, before HelpPdfModel is
    // created.
    const QString path = DevicePath::Map(QStringLiteral("/etc/Tarvell/tarvell_manual.pdf"));
    if (!WriteManual(path)) {
        std::fprintf(stderr, "could not write the manual\n");
        return 1;
    }
    HelpPdfModel manual;
    CountingRenderer counting(&manual);
    FakeApplicationModel model;
    // The screen gets the counting wrapper rather than the manual itself, so every render it asks
    // for is counted.
    model.helpPdfModel = &counting;
    HelpScreenZoomed screen(nullptr);
    screen.resize(800, 480);
    screen.Construct(&model);
    screen.show();
    QPushButton* next = screen.findChild<QPushButton*>(QStringLiteral("NextButton"));
    QPushButton* previous = screen.findChild<QPushButton*>(QStringLiteral("PreviousButton"));
    QLabel* view = screen.findChild<QLabel*>(QStringLiteral("HelpView"));
    // Before anything is timed, this checks that all 12 pages loaded and that the buttons and the
    // view were found by object name.
    if (manual.LastPage() != kPages - 1 || !next || !previous || !view) {
        std::fprintf(stderr, "the zoomed screen or its manual is not as expected\n");
        return 1;
    }

    // Poppler loads the same file once, outside the timed loop, so the baseline times only page
    // lookup and rendering.
    std::unique_ptr<Poppler::Document> document(Poppler::Document::load(path));
    if (!document) {
        std::fprintf(stderr, "Poppler cannot read the manual\n");
        return 1;
    }

    std::vector<double> turnTimes;
    std::vector<double> renderTimes;
    QElapsedTimer clock;
    for (int turn = 0; turn < turns; ++turn) {
        // Forward to the last page, then back, so that every turn changes the page.
        const bool forward = (turn / (kPages - 1)) % 2 == 0;
        const int before = counting.renders;
        // The cache key identifies the shown pixmap, so a changed key after the click shows that a
        // new page reached the view.
        const qint64 shown = view->pixmap(Qt::ReturnByValue).cacheKey();
        clock.start();
        // The clock stops when mouseClick returns, so the turn time covers only the work done
        // while the press and release are delivered.
        QTest::mouseClick(forward ? next : previous, Qt::LeftButton);
        turnTimes.push_back(clock.nsecsElapsed() / 1e3);
        const QPixmap now = view->pixmap(Qt::ReturnByValue);
        // A turn that rendered zero or two times, or left the view empty or unchanged, ends the
        // run with 1.
        if (counting.renders != before + 1 || now.isNull() || now.cacheKey() == shown) {
            std::fprintf(stderr, "turn %d rendered %d times\n", turn, counting.renders - before);
            return 1;
        }

        // The bare render uses the page the screen now shows, so both timings cover the same page.
        const int page = manual.CurrentPage();
        clock.start();
        std::unique_ptr<Poppler::Page> bare(document->page(page));
        const QImage image = bare ? bare->renderToImage(600 / 8.5, static_cast<double>(450 / 11)) : QImage();
        renderTimes.push_back(clock.nsecsElapsed() / 1e3);
        if (image.isNull()) {
            std::fprintf(stderr, "Poppler rendered nothing for page %d\n", page);
            return 1;
        }
    }

    const double turnMedian = Median(turnTimes);
    const double renderMedian = Median(renderTimes);
    // Guards against dividing by a zero render median.
    const double ratio = renderMedian > 0 ? turnMedian / renderMedian : 0.0;
    std::printf("page turns: %d, one render each\n", turns);
    std::printf("zoomed page turn, press to page shown: median %.0f us\n", turnMedian);
    std::printf("bare Poppler render at 600 x 450: median %.0f us\n", renderMedian);
    std::printf("ratio: %.2f\n", ratio);
    BenchmarkRun::Target(QStringLiteral("page turn at most 1.3 times the bare render"),
                         QStringLiteral("%1").arg(ratio, 0, 'f', 2), ratio <= 1.3);
    return 0;
}
