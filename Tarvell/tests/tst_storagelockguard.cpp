/*
 * Checks StorageLockGuard against a scripted path manager that counts its queries, locks and
 * current holds. The guard takes the storage lock when it is constructed and lets go when it
 * leaves scope. It takes nothing for an exported partition or a null manager, and gives the lock
 * back if an export shows up on the query after locking. initTestCase creates the mapped /var/run
 * folder before any guard is built.
 */
#include "DevicePath.h"
#include "ScriptedStoragePathManager.h"
#include "StorageLockGuard.h"
#include "TarvellTest.h"

class TestStorageLockGuard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(QDir().mkpath(DevicePath::Map(QStringLiteral("/var/run")))); }

    void holdsTheLockForItsScope()
    {
        ScriptedStoragePathManager paths;
        {
            StorageLockGuard guard(&paths);
            QVERIFY(guard.IsLocked());
            QVERIFY(paths.IsStorageLocked());
            QCOMPARE(paths.queries, 2); // before and after taking the lock
        }
        QCOMPARE(paths.Held(), 0);
        QVERIFY(!paths.IsStorageLocked());
    }

    void anExportedPartitionTakesNoLock()
    {
        ScriptedStoragePathManager paths;
        paths.exported = true;
        StorageLockGuard guard(&paths);
        // A false guard has taken no lock at all: locks stays 0.
        QVERIFY(!guard);
        QCOMPARE(paths.locks, 0);
        StorageLockGuard none(nullptr);
        QVERIFY(!none);
    }

    void anExportBegunWhileLockingLetsGoAtOnce()
    {
        ScriptedStoragePathManager paths;
        // The export appears on the second query, the one made after locking, so the guard took
        // one lock and gave it back: locks 1, Held 0.
        paths.exportAtQuery = 2;
        StorageLockGuard guard(&paths);
        QVERIFY(!guard.IsLocked());
        QCOMPARE(paths.locks, 1);
        QCOMPARE(paths.Held(), 0);
    }

    void releaseEarlyIsNotRepeated()
    {
        ScriptedStoragePathManager paths;
        // With one outer hold already in place, the test can show that Release drops only the
        // guard's own hold, and only once. Held stays at 1 after two calls and after destruction.
        paths.LockStorage(); // an outer hold, as the hotspot keeps one
        {
            StorageLockGuard guard(&paths);
            guard.Release();
            guard.Release();
            QCOMPARE(paths.Held(), 1);
        }
        QCOMPARE(paths.Held(), 1);
        QVERIFY(paths.IsStorageLocked());
        paths.UnlockStorage();
    }
};

TARVELL_TEST_MAIN(TestStorageLockGuard)
#include "tst_storagelockguard.moc"
