/*
 * Checks, with Qt Test, the rules that keep file paths and names inside a chosen folder:
 * PathSafety::IsInside for containment, PathSafety's identifier and name-component rules, and the
 * report names CdmFileNames builds from them. initTestCase runs once and builds a real tree under
 * a temporary directory, so containment is judged against actual folders and symbolic links, not
 * against text alone. Each _data slot fills a table, and the slot of the same name runs its rows
 * one at a time through QFETCH. Containment rows give the candidate relative to m_root, and the
 * expected resolved path is rebuilt on the root's canonical form.
 */
#include "CdmFileNames.h"
#include "PathSafety.h"
#include "SiteInformation.h"
#include "TarvellTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using Kind = PathSafety::IdentifierKind;

class TestPathSafety : public QObject
{
    Q_OBJECT

private:
    // Owns the temporary directory; QTemporaryDir removes it, with everything built inside, when
    // the test object is destroyed.
    QTemporaryDir m_top;
    // Path of the root folder as m_top reports it, not canonicalised; the containment rows append
    // their text to it.
    QString m_root;

private slots:
    void initTestCase()
    {
        // root/ holds a folder, a file, a link to the folder, a link out of the root, a
        // dangling link and a link back to the root itself; outside/ lies beside it.
        QVERIFY(m_top.isValid());
        m_root = m_top.path() + QStringLiteral("/root");
        QVERIFY(QDir().mkpath(m_root + QStringLiteral("/reports")));
        QVERIFY(QDir().mkpath(m_top.path() + QStringLiteral("/outside")));
        // A real sibling whose name starts with the root's name, so the row "X/file" names an
        // existing folder that a plain string-prefix test would accept as inside.
        QVERIFY(QDir().mkpath(m_top.path() + QStringLiteral("/rootX")));
        QFile file(m_root + QStringLiteral("/reports/a.pdf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(QFile::link(m_root + QStringLiteral("/reports"), m_root + QStringLiteral("/inlink")));
        QVERIFY(QFile::link(m_top.path() + QStringLiteral("/outside"), m_root + QStringLiteral("/outlink")));
        // The target outside/new is never created, so this link does not resolve.
        QVERIFY(QFile::link(m_top.path() + QStringLiteral("/outside/new"), m_root + QStringLiteral("/dangling")));
    }

    void containment_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<QString>("resolved"); // relative to the root; "" when outside

        QTest::newRow("existing file") << "/reports/a.pdf" << true << "/reports/a.pdf";
        // An empty suffix makes the candidate the root itself, which counts as inside and resolves
        // to the canonical root.
        QTest::newRow("root itself") << "" << true << "";
        QTest::newRow("root with slash") << "/" << true << "";
        // Parts that do not exist yet are allowed; they are appended to the resolved path as
        // given.
        QTest::newRow("missing file in folder") << "/reports/new.pdf" << true << "/reports/new.pdf";
        QTest::newRow("missing folders") << "/a/b/c.pdf" << true << "/a/b/c.pdf";
        QTest::newRow("dot segments") << "/./reports/../reports/a.pdf" << true << "/reports/a.pdf";
        QTest::newRow("climbs out") << "/../outside/x" << false << "";
        QTest::newRow("climbs to the root's parent") << "/.." << false << "";
        QTest::newRow("prefix sibling") << "X/file" << false << "";
        QTest::newRow("link inside") << "/inlink/a.pdf" << true << "/reports/a.pdf";
        QTest::newRow("link out") << "/outlink/x" << false << "";
        // The dot-dot removes outlink before any link is followed; following the link first would
        // give outside/../reports/a.pdf, a reports folder beside the root, which is outside.
        QTest::newRow("link then dot-dot is cleaned as text") << "/outlink/../reports/a.pdf" << true << "/reports/a.pdf";
        // Its target lies under outside and does not exist; both the link and any path below it
        // are refused.
        QTest::newRow("dangling link") << "/dangling" << false << "";
        QTest::newRow("below dangling link") << "/dangling/x" << false << "";
    }

    void containment()
    {
        QFETCH(QString, path);
        QFETCH(bool, inside);
        QFETCH(QString, resolved);
        // Preset so the comparison proves IsInside overwrites the result, with an empty string
        // when it answers false.
        QString result = QStringLiteral("stale");
        QCOMPARE(PathSafety::IsInside(m_root, m_root + path, &result), inside);
        // The result comes back in canonical form, so the expectation is built on the canonical
        // root rather than on m_root.
        const QString canonicalRoot = QFileInfo(m_root).canonicalFilePath();
        QCOMPARE(result, inside ? canonicalRoot + resolved : QString());
    }

    void containmentRefusals()
    {
        // A relative candidate is refused even though the same text under the root names an
        // existing file.
        QVERIFY(!PathSafety::IsInside(m_root, QStringLiteral("reports/a.pdf")));
        // A root that does not exist is refused.
        QVERIFY(!PathSafety::IsInside(m_root + QStringLiteral("/missing"), m_root + QStringLiteral("/missing/x")));
        // A NUL inside the candidate is refused.
        QVERIFY(!PathSafety::IsInside(m_root, m_root + QStringLiteral("/reports/a") + QChar(0) + QStringLiteral(".pdf")));
        // An empty root is refused.
        QVERIFY(!PathSafety::IsInside(QString(), m_root));
        // The root may be given through a link or with a trailing slash.
        QVERIFY(PathSafety::IsInside(m_root + QStringLiteral("/inlink/"), m_root + QStringLiteral("/reports/a.pdf")));
    }

    void identifiers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("site");    // also the sector rule
        QTest::addColumn<bool>("antenna");
        QTest::addColumn<bool>("path");

        QTest::newRow("plain") << "S1" << true << true << true;
        // The number sign is allowed in site, sector and antenna identifiers but not in a path
        // identifier.
        QTest::newRow("number sign") << "a#b" << true << true << false;
        QTest::newRow("empty") << "" << false << false << false;
        QTest::newRow("comma") << "a,b" << false << false << false;
        QTest::newRow("slash") << "a/b" << false << false << false;
        QTest::newRow("climbs") << "../x" << false << false << false;
        QTest::newRow("dot-dot") << ".." << false << false << false;
        QTest::newRow("leading dot") << ".S1" << false << false << false;
        QTest::newRow("NUL") << QStringLiteral("S") + QChar(0) + QStringLiteral("1") << false << false << false;
        // 24 characters is the upper limit for site, sector and path; antenna allows up to 64, as
        // the next three rows show.
        QTest::newRow("24 characters") << QString(24, 'x') << true << true << true;
        QTest::newRow("25 characters") << QString(25, 'x') << false << true << false;
        QTest::newRow("64 characters") << QString(64, 'x') << false << true << false;
        QTest::newRow("65 characters") << QString(65, 'x') << false << false << false;
        QTest::newRow("backslash is a file name character") << "a\\b" << true << true << true;
    }

    void identifiers()
    {
        QFETCH(QString, text);
        QFETCH(bool, site);
        QFETCH(bool, antenna);
        QFETCH(bool, path);
        QCOMPARE(PathSafety::IsUsableIdentifier(Kind::Site, text), site);
        // Sector reuses the site column, so both kinds must give the same answer for every row.
        QCOMPARE(PathSafety::IsUsableIdentifier(Kind::Sector, text), site);
        QCOMPARE(PathSafety::IsUsableIdentifier(Kind::Antenna, text), antenna);
        QCOMPARE(PathSafety::IsUsableIdentifier(Kind::Path, text), path);
    }

    void nameComponents_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "WO-17" << true;
        QTest::newRow("blank and number sign") << "WO 17#2" << true;
        // Unlike an identifier, a name component may begin with a dot; only . and .. themselves
        // are refused.
        QTest::newRow("leading dot") << ".WO" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot-dot") << ".." << false;
        QTest::newRow("slash") << "a/b" << false;
        // A backslash is refused here although identifiers accept it.
        QTest::newRow("backslash") << "a\\b" << false;
        // Control characters, including NUL and 0x7f, are refused.
        QTest::newRow("line feed") << "a\nb" << false;
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) << false;
        QTest::newRow("delete") << QStringLiteral("a") + QChar(0x7f) << false;
    }

    void nameComponents()
    {
        QFETCH(QString, text);
        QFETCH(bool, safe);
        QCOMPARE(PathSafety::IsSafeNameComponent(text), safe);
    }

    void cdmFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // A default QString, which the builders return when any part is refused or the job kind
        // has no name.
        const QString none;
        // Site names join site, sector and antenna with hyphens, add the work order after them
        // only when it is not empty, and end in -A-Report.json; path names end in -M-Report.json.
        QTest::newRow("antenna") << CdmFileNames::Site("", "S1", "A", "2") << "S1-A-2-A-Report.json";
        QTest::newRow("antenna of a work order") << CdmFileNames::Site("WO7", "S1", "A", "2") << "S1-A-2-WO7-A-Report.json";
        QTest::newRow("number sign in site") << CdmFileNames::Site("", "a#b", "A", "2") << "a#b-A-2-A-Report.json";
        QTest::newRow("path") << CdmFileNames::Path("", "P9") << "P9-M-Report.json";
        QTest::newRow("path of a work order") << CdmFileNames::Path("WO7", "P9") << "P9-WO7-M-Report.json";
        // Job names put all in place of the sector and antenna and require a work order.
        QTest::newRow("site job") << CdmFileNames::Job(AlignmentInformationType::Site, "S1", "WO7") << "S1-all-WO7-A-Report.json";
        QTest::newRow("path job") << CdmFileNames::Job(AlignmentInformationType::Path, "P9", "WO7") << "P9-all-WO7-M-Report.json";
        QTest::newRow("unassigned job") << CdmFileNames::Job(AlignmentInformationType::Unassigned, "", "WO7") << none;
        QTest::newRow("climbing site") << CdmFileNames::Site("", "../x", "A", "2") << none;
        QTest::newRow("slash in sector") << CdmFileNames::Site("", "S1", "a/b", "2") << none;
        QTest::newRow("empty antenna") << CdmFileNames::Site("", "S1", "A", "") << none;
        QTest::newRow("slash in work order") << CdmFileNames::Site("a/b", "S1", "A", "2") << none;
        // The path rule refuses the number sign, so the whole name is refused.
        QTest::newRow("number sign in path") << CdmFileNames::Path("", "a#b") << none;
        QTest::newRow("dot-dot work order") << CdmFileNames::Path("..", "P9") << none;
        QTest::newRow("job without work order") << CdmFileNames::Job(AlignmentInformationType::Site, "S1", "") << none;
        // The overload taking a site information pointer returns no name for a null pointer.
        QTest::newRow("no site") << CdmFileNames::Site("", nullptr) << none;
    }

    void cdmFileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(name, expected);
    }

    void cdmFileNameOfASiteInformation()
    {
        SiteInformation site(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("2"), 1, 2, 3);
        // The site, sector and antenna held by the SiteInformation object supply the three leading
        // parts of the name.
        QCOMPARE(CdmFileNames::Site(QStringLiteral("WO7"), &site), QStringLiteral("S1-A-2-WO7-A-Report.json"));
    }
};

TARVELL_TEST_MAIN(TestPathSafety)
#include "tst_pathsafety.moc"
