// The save journal lies on the data partition, which any computer the instrument is
// plugged into writes as USB mass storage: either of its books may hold any bytes at all.
// The first byte of an input chooses the book, the rest is its file. Reading it never
// crashes and takes no entry but one the program itself writes, and the start's pass over
// it removes, empties and copies nothing outside the report folders of the partition: the
// files beside the database, a file outside the instrument's root (which a link in a
// report folder's place and a link in a screenshot's place point at) and the stored
// measurement stand after every input, and the storage lock is given back.
#include "ReportFixture.h"
#include "SaveJournal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
void require(bool condition)
{
    if (!condition)
        abort();
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<gone>");
}

struct Instrument
{
    std::unique_ptr<ReportFixture> fixture;
    QTemporaryDir outside;
    // Beside the database and outside the root, with the bytes each must keep.
    QMap<QString, QByteArray> canaries;
    QString linkedFolder;
    QString linkedScreenshot;
};

Instrument* instrument = nullptr;

// The links a pass may remove (never follow) are put back before each input.
void PlantLinks()
{
    if (!QFileInfo(instrument->linkedFolder).isSymLink()) {
        QDir(instrument->linkedFolder).removeRecursively();
        QFile::link(instrument->outside.path(), instrument->linkedFolder);
    }
    if (!QFileInfo(instrument->linkedScreenshot).isSymLink()) {
        QFile::remove(instrument->linkedScreenshot);
        QFile::link(instrument->outside.filePath(QStringLiteral("canary.db")), instrument->linkedScreenshot);
    }
}
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(*argc, *argv);
    static Instrument self;
    instrument = &self;
    require(self.outside.isValid());
    self.fixture = std::make_unique<ReportFixture>();
    ReportFixture& f = *self.fixture;
    // Without a drawn screenshot: no font is loaded, whose cache would outlive the
    // process's static application.
    f.views.noScreenshot = true;
    f.gps.geolocation.UpdateDateAndTime(QDateTime(QDate(2026, 3, 5), QTime(9, 1), Qt::UTC));
    require(f.Save());

    const QDir database = f.paths->GetDirectory(1);
    for (const char* name : {"canary.db", "canary-A-Report.pdf", "canary-A-Report.csv", "canary-M-Report.pdf"}) {
        const QByteArray bytes = "keep " + QByteArray(name);
        require(HostFiles::Put(database.filePath(QLatin1String(name)), bytes));
        self.canaries.insert(database.filePath(QLatin1String(name)), bytes);
    }
    require(HostFiles::Put(self.outside.filePath(QStringLiteral("canary.db")), "keep outside"));
    self.canaries.insert(self.outside.filePath(QStringLiteral("canary.db")), "keep outside");
    self.canaries.insert(database.filePath(QStringLiteral("tarvell.sqlite")), QByteArray());
    require(f.Reports().mkpath(QStringLiteral("Ghost-A-Report")));
    self.linkedFolder = f.Reports().filePath(QStringLiteral("Link-A-Report"));
    self.linkedScreenshot = f.SiteFolder().filePath(QStringLiteral("KTX009.JPG"));
    PlantLinks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    ReportFixture& f = *instrument->fixture;
    PlantLinks();
    const SaveJournal::Book book = data[0] & 1 ? SaveJournal::Book::SetAside : SaveJournal::Book::Pending;
    SaveJournal journal(f.Reports().absolutePath(), book);
    require(HostFiles::Put(journal.FilePath(), QByteArray(reinterpret_cast<const char*>(data) + 1, int(size - 1))));

    // Only entries the program writes are taken.
    static const QRegularExpression screenshot(QStringLiteral("\\A(?:KTX[0-9]+\\.JPG|TVA[0-9]+\\.PNG)\\z"));
    for (const SaveJournal::Entry& entry : journal.Read().entries) {
        require(entry.IsOwn());
        require(!entry.identifier.contains(QLatin1Char('/')) && entry.identifier != QLatin1String("..") &&
                !entry.sector.contains(QLatin1Char('/')) && !entry.antenna.contains(QLatin1Char('/')) &&
                !entry.workOrderId.contains(QLatin1Char('/')));
        require(entry.kind == SaveJournal::Entry::Kind::Save ? entry.screenshot.isEmpty()
                                                             : screenshot.match(entry.screenshot).hasMatch());
    }

    f.manager.RecoverInterruptedSaves();
    for (auto it = instrument->canaries.cbegin(); it != instrument->canaries.cend(); ++it)
        require(it.value().isEmpty() ? QFileInfo::exists(it.key()) : Read(it.key()) == it.value());
    require(f.SiteMeasurementCount() == 1);
    require(!f.paths->IsStorageLocked());

    // The next input starts from books of its own.
    SaveJournal(f.Reports().absolutePath()).Clear();
    SaveJournal(f.Reports().absolutePath(), SaveJournal::Book::SetAside).Clear();
    f.log.errors.clear();
    return 0;
}
