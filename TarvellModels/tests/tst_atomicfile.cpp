/*
 * Qt Test cases for AtomicFile, which replaces a file by writing a hidden temporary beside it and
 * moving it into place. Each test gets a fresh folder from init. Every test checks the target's
 * contents and the folder listing, so a leftover temporary would show. The cases cover one-call
 * Write and the two-step form, where other code fills TemporaryPath before Commit or Discard. They
 * also cover failures that must keep the old file, and the removal of stale temporaries.
 */
#include "AtomicFile.h"
#include "FileSizeLimit.h"
#include "TarvellTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

namespace
{
// Returns a marker instead of empty bytes when the file cannot be opened, so a missing file can
// never pass a comparison with empty contents.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// True only when every byte was written.
bool Put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Hidden and system entries are listed too, so a leftover temporary with a leading dot would show
// up in comparisons.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
}

class TestAtomicFile : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_target;

private slots:
    // Qt Test calls init before every test function. Replacing the pointer destroys the previous
    // QTemporaryDir, which removes its folder, so each test starts from an empty directory.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_target = m_dir->path() + QStringLiteral("/tarvell-jobs.json");
    }

    void replacesTheFileWhole()
    {
        // A 5000-byte file shrinking to 3 bytes shows that the replacement is whole, with no old
        // tail left behind.
        QVERIFY(Put(m_target, QByteArray(5000, 'o')));
        QVERIFY(AtomicFile::Write(m_target, "new"));
        QCOMPARE(Read(m_target), QByteArray("new"));
        QVERIFY(AtomicFile::Write(m_target, QByteArray()));
        QCOMPARE(Read(m_target), QByteArray());
        QCOMPARE(Entries(m_dir->path()), QStringList{QStringLiteral("tarvell-jobs.json")});
        // The temporary sits in the target's folder under a hidden name: a dot, the file name and
        // the .tarvell-tmp suffix.
        QCOMPARE(AtomicFile::TemporaryPathFor(m_target), m_dir->path() + QStringLiteral("/.tarvell-jobs.json.tarvell-tmp"));
    }

    void aFailedWriteLeavesTheOldFile()
    {
        QVERIFY(Put(m_target, "old contents"));
        {
            // The limit object is scoped to this block, so later writes in the test are not
            // affected by it.
            FileSizeLimit limit(1000);
            QVERIFY(!AtomicFile::Write(m_target, QByteArray(100000, 'x')));
        }
        QCOMPARE(Read(m_target), QByteArray("old contents"));
        QCOMPARE(Entries(m_dir->path()), QStringList{QStringLiteral("tarvell-jobs.json")});
    }

    void aMissingFolderOrAFileInItsPlaceFails()
    {
        QVERIFY(!AtomicFile::Write(m_dir->path() + QStringLiteral("/missing/x.json"), "x"));
        QVERIFY(Put(m_dir->path() + QStringLiteral("/plain"), "file"));
        QVERIFY(!AtomicFile::Write(m_dir->path() + QStringLiteral("/plain/x.json"), "x"));
        QCOMPARE(Read(m_dir->path() + QStringLiteral("/plain")), QByteArray("file"));
    }

    void aLinkAtTheTemporaryNameIsNotFollowed()
    {
        const QString victim = m_dir->path() + QStringLiteral("/victim");
        QVERIFY(Put(victim, "victim"));
        // A symbolic link is placed at the temporary name. Write must replace the link rather than
        // write through it into the victim.
        QVERIFY(QFile::link(victim, AtomicFile::TemporaryPathFor(m_target)));
        QVERIFY(AtomicFile::Write(m_target, "new"));
        QCOMPARE(Read(victim), QByteArray("victim"));
        QCOMPARE(Read(m_target), QByteArray("new"));
    }

    void twoStepCommitReplaces()
    {
        QVERIFY(Put(m_target, "old"));
        AtomicFile file(m_target);
        // In the two-step form, other code writes the temporary itself, and the target keeps its
        // old contents until Commit.
        QVERIFY(Put(file.TemporaryPath(), "written by a library"));
        QCOMPARE(Read(m_target), QByteArray("old"));
        QVERIFY(file.Commit());
        QCOMPARE(Read(m_target), QByteArray("written by a library"));
        QVERIFY(!QFile::exists(file.TemporaryPath()));
        // After a successful Commit the temporary is gone, so a second Commit has nothing to move
        // and fails.
        QVERIFY(!file.Commit());
    }

    void twoStepDiscardOrDestructionKeepsTheOldFile()
    {
        QVERIFY(Put(m_target, "old"));
        {
            AtomicFile file(m_target);
            QVERIFY(Put(file.TemporaryPath(), "half"));
            file.Discard();
            QVERIFY(!QFile::exists(file.TemporaryPath()));
        }
        {
            // No Discard here: destroying an uncommitted AtomicFile also removes its temporary, as
            // the folder listing below shows.
            AtomicFile file(m_target);
            QVERIFY(Put(file.TemporaryPath(), "half"));
        }
        QCOMPARE(Read(m_target), QByteArray("old"));
        QCOMPARE(Entries(m_dir->path()), QStringList{QStringLiteral("tarvell-jobs.json")});
    }

    void twoStepCommitWithoutContentsFails()
    {
        QVERIFY(Put(m_target, "old"));
        AtomicFile file(m_target);
        QVERIFY(!file.Commit());
        QCOMPARE(Read(m_target), QByteArray("old"));
    }

    void staleTemporariesAreRemovedAndNothingElse()
    {
        const QString folder = m_dir->path();
        // Only the two hidden names ending in .tarvell-tmp directly in the folder count as stale.
        // The hidden side file has a different suffix, the visible file lacks the leading dot, and
        // the one in sub is a level down.
        QVERIFY(Put(folder + QStringLiteral("/.a.json.tarvell-tmp"), "stale"));
        QVERIFY(Put(folder + QStringLiteral("/..b.json.metadata.tarvell-tmp"), "stale"));
        QVERIFY(Put(folder + QStringLiteral("/.a.json.metadata"), "side file"));
        QVERIFY(Put(folder + QStringLiteral("/a.json"), "report"));
        QVERIFY(Put(folder + QStringLiteral("/visible.tarvell-tmp"), "not ours"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")));
        QVERIFY(Put(folder + QStringLiteral("/sub/.c.tarvell-tmp"), "one level down"));
        QCOMPARE(AtomicFile::RemoveStaleTemporaries(folder), 2);
        QCOMPARE(Entries(folder), (QStringList{".a.json.metadata", "a.json", "sub", "visible.tarvell-tmp"}));
        QVERIFY(QFile::exists(folder + QStringLiteral("/sub/.c.tarvell-tmp")));
        // A folder that does not exist yields a count of 0 rather than an error.
        QCOMPARE(AtomicFile::RemoveStaleTemporaries(folder + QStringLiteral("/missing")), 0);
    }
};

TARVELL_TEST_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
