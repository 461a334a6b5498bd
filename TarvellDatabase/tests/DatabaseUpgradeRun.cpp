// database_upgrade_run <main file>: upgrades the file one schema version at a time up to
// the newest, as the program does at start-up. The crash-safety test kills it at random
// moments. Exit code 0 when the file reached the newest version.
#include "AlignmentDatabase.h"
#include "AlignmentDatabaseConverter1to2.h"
#include "AlignmentDatabaseConverter2to3.h"
#include "AlignmentDatabaseConverter3to4.h"
#include "AlignmentDatabaseConverter4to5.h"
#include "AlignmentDatabaseConverter5to6.h"
#include "AlignmentDatabaseConverter6to7.h"

#include <QCoreApplication>
#include <QStringList>

#include <memory>

namespace
{
void IgnoreMessages(QtMsgType, const QMessageLogContext&, const QString&)
{
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (application.arguments().size() < 2)
        return 2;
    qInstallMessageHandler(IgnoreMessages);
    QString path = application.arguments().at(1);
    unsigned version = 0;
    if (!AlignmentDatabase::GetDatabaseFileVersion(path, &version))
        return 1;
    for (; version < 7; ++version)
    {
        std::unique_ptr<IAlignmentDatabaseConverter> converter;
        switch (version)
        {
        case 1: converter.reset(new AlignmentDatabaseConverter1to2()); break;
        case 2: converter.reset(new AlignmentDatabaseConverter2to3()); break;
        case 3: converter.reset(new AlignmentDatabaseConverter3to4()); break;
        case 4: converter.reset(new AlignmentDatabaseConverter4to5()); break;
        case 5: converter.reset(new AlignmentDatabaseConverter5to6()); break;
        default: converter.reset(new AlignmentDatabaseConverter6to7()); break;
        }
        if (!converter->Convert(path))
            return 1;
    }
    return 0;
}
