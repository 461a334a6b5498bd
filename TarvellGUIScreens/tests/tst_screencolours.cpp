// The style sheets of every screen, as the view manager builds the screens and as each is
// shown in turn: the toolkit reads every colour in them without a word. A colour with
// four components written rgb() instead of rgba() makes it warn on every widget that
// uses it (hundreds of lines at each start-up); the colour itself stays the same.

#include "GuiTestApplicationModel.h"
#include "IScreen.h"
#include "MainWindow.h"
#include "TarvellTest.h"
#include "ViewManager.h"

#include <QLabel>
#include <QMutex>
#include <QMutexLocker>
#include <QImage>
#include <QStringList>
#include <QWidget>

namespace
{
// Collects every message of the toolkit (warnings included) while it lives, and still
// prints them.
class MessageCapture
{
public:
    MessageCapture()
    {
        Current() = this;
        m_previous = qInstallMessageHandler(&MessageCapture::Handle);
    }
    ~MessageCapture()
    {
        qInstallMessageHandler(m_previous);
        Current() = nullptr;
    }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    // The messages of the style sheet reader.
    QStringList StyleSheetMessages() const
    {
        QMutexLocker lock(&m_mutex);
        QStringList found;
        for (const QString& message : m_messages) {
            if (message.contains(QLatin1String("QCssParser")) || message.contains(QLatin1String("stylesheet"))
                || message.contains(QLatin1String("Specified color")))
                found << message;
        }
        return found;
    }
private:
    static MessageCapture*& Current()
    {
        static MessageCapture* current = nullptr;
        return current;
    }
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (MessageCapture* capture = Current()) {
            {
                QMutexLocker lock(&capture->m_mutex);
                capture->m_messages.append(message);
            }
            if (capture->m_previous)
                capture->m_previous(type, context, message);
        }
    }

    mutable QMutex m_mutex;
    QStringList m_messages;
    QtMessageHandler m_previous = nullptr;
};
}

class TestScreenColours : public QObject
{
    Q_OBJECT

private slots:
    void everyScreenReadsItsColoursWithoutAWarning()
    {
        MessageCapture messages;
        {
            GuiTestApplicationModel model;
            ViewManager views;
            model.viewManager = &views;
            model.tickProvider = &views;
            views.Construct(&model);
            views.Show();
            int shown = 0;
            for (int value = 0; value < TarvellScreenSlotCount; ++value) {
                if (!IsTarvellScreen(value))
                    continue;
                const auto screen = TarvellScreen(value);
                views.PresentScreen(screen);
                QWidget* widget = views.Screen(screen);
                QVERIFY2(widget, qPrintable(QString::number(value)));
                // Every widget of the screen is polished and painted, the hidden ones (popups,
                // prompts) as well: each style sheet is read whole.
                widget->ensurePolished();
                for (QWidget* child : widget->findChildren<QWidget*>())
                    child->grab();
                views.Window()->grab();
                ++shown;
            }
            QCOMPARE(shown, TarvellScreenSlotCount - 2);
            views.Shutdown();
        }
        QCOMPARE(messages.StyleSheetMessages(), QStringList());
    }

    // The warning this guards against is real: the same reading of a colour written rgb()
    // with an alpha does warn, and rgba() with the same components paints the same.
    void anAlphaGivenToRgbWarnsAndRgbaPaintsTheSame()
    {
        auto paint = [](const char* colour) {
            QLabel label;
            label.resize(20, 20);
            label.setStyleSheet(QStringLiteral("QLabel {background-color:%1;}").arg(QLatin1String(colour)));
            QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(200, 40, 40));
            label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            return image.pixelColor(10, 10);
        };
        QColor written;
        {
            MessageCapture messages;
            written = paint("rgb(50,50,50,100)");
            QVERIFY(!messages.StyleSheetMessages().isEmpty());
        }
        MessageCapture messages;
        for (const char* colour : {"rgba(50,50,50,100)", "rgba(50,50,50, 100)"})
            QCOMPARE(paint(colour), written);
        QCOMPARE(paint("rgba(0,0,0,0)"), QColor(200, 40, 40));
        QCOMPARE(messages.StyleSheetMessages(), QStringList());
    }
};

TARVELL_GUI_TEST_MAIN(TestScreenColours)
#include "tst_screencolours.moc"
