/*
 * Checks that VideoNodeFromListing picks the video device node out of a device-listing text. Each
 * row gives the raw listing bytes and the node expected, or an empty string when none should be
 * found.
 */
#include "CameraDeviceListing.h"

#include "TarvellTest.h"

class TestCameraDeviceListing : public QObject
{
    Q_OBJECT

private slots:
    void FindsTheVideoNode_data()
    {
        QTest::addColumn<QByteArray>("listing");
        QTest::addColumn<QString>("node");
        QTest::newRow("usual listing") << QByteArray("USB Camera (usb-0000:00:14.0-1):\n\t/dev/video0\n\t/dev/video1\n\n")
                                       << "/dev/video0";
        // A media node listed before the video node is passed over.
        QTest::newRow("media node first")
            << QByteArray("UVC Camera (usb-ci_hdrc.1-1):\n\t/dev/media0\n\t/dev/video2\n") << "/dev/video2";
        // Blanks and carriage returns around the node are stripped.
        QTest::newRow("blanks and carriage return removed") << QByteArray("cam:\r\n \t/dev/video3 \r\n") << "/dev/video3";
        // The last line must not be taken when no line names a video node.
        QTest::newRow("no video node") << QByteArray("Cannot open device /dev/media0\nsomething else\n") << "";
        // A node named inside an error line is not taken; the node on its own line below it is.
        QTest::newRow("error message naming a node")
            << QByteArray("Cannot open device /dev/video0, exiting.\ncam:\n\t/dev/video1\n") << "/dev/video1";
        QTest::newRow("empty") << QByteArray() << "";
        // The explicit length of 18 keeps the NUL byte and the node after it, but not the final
        // line feed; reading stops at the NUL, so no node is found.
        QTest::newRow("ends at the first NUL") << QByteArray("cam:\n\0\t/dev/video0\n", 18) << "";
        // A last line without a line feed is still read.
        QTest::newRow("no final line feed") << QByteArray("cam:\n\t/dev/video4") << "/dev/video4";
    }

    void FindsTheVideoNode()
    {
        QFETCH(QByteArray, listing);
        QFETCH(QString, node);
        QCOMPARE(VideoNodeFromListing(listing), node);
    }
};

TARVELL_TEST_MAIN(TestCameraDeviceListing)
#include "tst_cameradevicelisting.moc"
