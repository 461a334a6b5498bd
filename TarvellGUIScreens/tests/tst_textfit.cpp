/*
 * Checks that text fits on every screen of the whole shell. Shell builds the real view manager on
 * the test model filled with the longest values, records each screen's system popups, and gives
 * the text-fit check the overlays, size floors and whole texts of painted views and preload rows.
 * AddStates builds named states, each with enter and leave steps: screens, tabs, wizard steps,
 * wide-identifier variants and every popup. EveryScreenFits enters one state, saves a picture,
 * runs the check and leaves again. All rows share one Shell, so every leave step must undo what
 * its enter changed. The other tests check the checker on small fixtures and three particular
 * layouts.
 */
#include "TextFitCheck.h"

#include "AutosizeTextView.h"
#include "ClearButtonLineEdit.h"
#include "DeviceInfoView.h"
#include "DimmedBackground.h"
#include "FakeMCULinkManager.h"
#include "FakeMcuRevisionManager.h"
#include "FakeReportMeasurementManager.h"
#include "FixtureJobs.h"
#include "GpsAlignmentInformationView.h"
#include "GuiTestApplicationModel.h"
#include "IAntennaAlignmentReportData.h"
#include "IBooleanSetting.h"
#include "IDistanceUnitsSetting.h"
#include "IChoicePromptView.h"
#include "IEnumeratedSetting.h"
#include "IEnumeratedSettingValue.h"
#include "IIntegerSetting.h"
#include "INoteManager.h"
#include "INumericSetting.h"
#include "IPathAlignmentReportData.h"
#include "IPathInformation.h"
#include "IPdfRendererModel.h"
#include "IPopupView.h"
#include "IPoweroffView.h"
#include "IReportRowFormatter.h"
#include "IScreen.h"
#include "ISiteInformation.h"
#include "ITextSetting.h"
#include "LineEditViewController.h"
#include "ListingReportManager.h"
#include "MainWindow.h"
#include "PanelLook.h"
#include "PathInformation.h"
#include "PreferencesModel.h"
#include "PreloadedPath.h"
#include "PreloadedSite.h"
#include "RecordingCommand.h"
#include "ScriptedGnssCalibrationManager.h"
#include "ScriptedServiceModels.h"
#include "SiteInformation.h"
#include "SitePathInformationView.h"
#include "SiteReportTableView.h"
#include "TarvellCommand.h"
#include "TarvellTest.h"
#include "TestPaths.h"
#include "ViewManager.h"

#include <QDir>
#include <QListWidget>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// Long values of the kind a technician meets: identifiers of the full 24 characters, the
// longest time-zone name, heights of four digits and a decimal.
const QString kSite = QStringLiteral("BROOKLYN-BRIDGE-TOWER-42");
const QString kSector = QStringLiteral("Sector-Gamma-West-Facing");
const QString kAntenna = QStringLiteral("Antenna-Port-3-Lower-RET");
const QString kPath = QStringLiteral("MW-LINK-MANHATTAN-QNS-07");
const QString kWorkOrder = QStringLiteral("WO-2026-000123456789-ABC");
const QString kTechId = QStringLiteral("TECH-ALEXANDRA-WHITFIELD");
const QString kDeviceName = QStringLiteral("KTX2000-North-Crew-Unit9");
const QString kLongestTimeZone = QStringLiteral("(GMT) Greenwich Mean Time: Dublin, Edinburgh, Lisbon, London");
const QString kConfigurationFile = QStringLiteral("KTX2000_DualAntenna_Heading_Config_v3.12.7.cfg");
// The widest identifiers of all: 24 "W", as many as an identifier may have, a work order's
// identifier of 38 characters (work orders come from the office, which keeps its own
// numbering) and a technician's identifier of 30. The work order's ends differ from its
// middle, so that an elided one shows whether its beginning and its end stayed.
const QString kWide = QString(24, QLatin1Char('W'));
// 2 + 33 + 3 = 38 characters. The site job's and path job's work orders differ only in their last
// digit, so each job keeps its own identifier.
const QString kWideWorkOrder = QStringLiteral("WO") + QString(33, QLatin1Char('W')) + QStringLiteral("-42");
const QString kWidePathWorkOrder = QStringLiteral("WO") + QString(33, QLatin1Char('W')) + QStringLiteral("-43");
const QString kWideTechId = QString(30, QLatin1Char('W'));
// A site report's name as its title shows it: site, sector and antenna.
const QString kWideReport = kWide + QStringLiteral(", ") + kWide + QStringLiteral(", ") + kWide;
const QString kNote = QStringLiteral(
    "Antenna swapped for a new RET unit after the storm; bracket re-torqued by hand and the jumper "
    "cable on port 3 replaced. Tilt checked twice against the mechanical scale before saving.");

// A note manager that keeps a note of up to 175 characters.
class KeptNoteManager : public INoteManager
{
public:
    // A note containing a comma is reported as not valid. The valid pointer may be null, and then
    // only the note is returned.
    QString GetNote(bool* valid) override
    {
        if (valid)
            *valid = !note.contains(QLatin1Char(','));
        return note;
    }
    bool SetNote(QString& text) override
    {
        // Cut to its first 175 characters, and the save always reports success.
        note = text.left(175);
        return true;
    }
    void ClearNote() override { note.clear(); }
    QString note;
};

// Report rows as the instrument writes them for a long site, path and measurement: the
// identifiers of full length, angles with the inverted-tilt and offset marks, positions
// to the hundred-thousandth of a second.
class LongRowFormatter : public IReportRowFormatter
{
public:
    // Gives the widest sector and antenna only when the measurement's site identifier is the wide
    // report name. Null data or null site information gives the ordinary long row.
    SiteReportRow FormatSiteRow(IAntennaAlignmentReportData* data) override
    {
        // The widest site's measurement has the widest sector and antenna.
        const bool wide = data && data->SiteInformation() && data->SiteInformation()->SiteIdentifier() == kWideReport;
        // Fields are given in the formatter's order. The starred angles carry the marks the
        // comment above describes, and the cell texts are checked as they stand here.
        return SiteReportRow({wide ? kWide : kSector, wide ? kWide : kAntenna, "359.9", "**-45.0", "-90.00", "*359.9", "**-44.9", "-89.95",
                              "9999.9 ft", "Manual Height", kLatitude, kLongitude, "Sep 30 2026", "12:59:59 PM",
                              kImage, "87654321", kFirmware, "1.00", "1.00", "1.00", "false", "false", "false"});
    }
    PathReportRow FormatPathRow(IPathAlignmentReportData* data) override
    {
        // Wide only for the path whose identifier is the 24-character wide one. A missing path
        // gives the ordinary long row.
        const bool wide = data && data->PathInformation() && data->PathInformation()->PathIdentifier() == kWide;
        return PathReportRow({wide ? kWide : kPath, "33°52'07.72844\"S", "151°12'33.47554\"W", "9999.9 ft", "359.9", "**-45.0",
                              "*359.9", "**-44.9", "9999.9 ft", "Manual Height", kLatitude, kLongitude, "Sep 30 2026",
                              "12:59:59 PM", kImage, "87654321", kFirmware, "12427.3 mi", "1.00", "1.00",
                              "99999.9 mi", "false", "false", "false"});
    }

private:
    // Members used by both formatters, so the site and path rows carry the same position, image,
    // serial and firmware texts.
    const QString kLatitude = QStringLiteral("40°42'46.08123\"N");
    const QString kLongitude = QStringLiteral("173°59'59.99999\"W");
    const QString kImage = QStringLiteral("KTX4294967295.JPG");
    const QString kFirmware = QStringLiteral("5.12.0.48291-RC7");
};

// A manual of a few hundred pages, open near its end, each page a plain white sheet.
class LongManual : public IPdfRendererModel
{
public:
    QImage RenderCurrentPage(int width, int height) override
    {
        // A zero or negative size still gives a 1 x 1 page rather than a null image.
        QImage page(qMax(width, 1), qMax(height, 1), QImage::Format_RGB32);
        page.fill(Qt::white);
        return page;
    }
    int CurrentPage() override { return page; }
    // The manual opens at page 486, one before this last page, so both the next and previous
    // buttons have a page to go to.
    int LastPage() override { return 487; }
    // Next stops at the last page, and previous stops at page 0.
    void GoToNextPage() override { page = qMin(page + 1, LastPage()); }
    void GoToPreviousPage() override { page = qMax(page - 1, 0); }
    void GoToPage(int number) override
    {
        // Numbers outside 0 to 487 are ignored and the page stays where it is.
        if (number >= 0 && number <= LastPage())
            page = number;
    }
    void NoOperation() override {}

    int page = 486;
};

// Chooses the value of an enumerated setting by its display name.
bool Choose(IEnumeratedSetting* setting, const QString& name)
{
    // Linear search over the available values. The first value whose display name matches is set.
    for (unsigned i = 0; i < setting->AvailableValueCount(); ++i) {
        if (setting->GetAvailableValue(i)->DisplayName() == name) {
            setting->SetCurrentValue(setting->GetAvailableValue(i));
            return true;
        }
    }
    // No match leaves the setting unchanged. Some callers check this result with QVERIFY, others
    // ignore it.
    return false;
}

// A painted panel that covers part of a screen on purpose.
bool IsOverlay(const QWidget* widget)
{
    // Told apart by interface casts. A widget that is none of the three is taken for ordinary
    // content.
    return dynamic_cast<const IPopupView*>(widget) || dynamic_cast<const IChoicePromptView*>(widget) ||
           dynamic_cast<const IPoweroffView*>(widget);
}

// No text smaller than 10 points, the smallest fixed size of the forms; the screen title
// none smaller than 11.
// A panel's lines shrink together for the panel's height, as their own fit has it, to
// whatever size that takes: only the width of a line may not take it below 10 points.
qreal FloorOf(const QWidget* widget)
{
    // The title view's floor is 11 points.
    if (qobject_cast<const AutosizeTextView*>(widget))
        return 11;
    QString lines;
    if (auto* panel = qobject_cast<const SitePathInformationView*>(widget))
        lines = panel->InformationText();
    else if (auto* panel = qobject_cast<const GpsAlignmentInformationView*>(widget))
        lines = panel->InformationText() + panel->PathText();
    // Widgets other than the two information panels, or a panel with no text, keep the general
    // floor of 10.
    if (lines.isEmpty())
        return 10;
    // The panel's lines are fitted by height alone, starting at 12 points, in the same content
    // rectangle the panel draws in.
    const QFont height = PanelLook::FitToBox(12, PanelLook::kWeightNormal,
                                             PanelLook::ContentRect(widget->width(), widget->height()),
                                             Qt::TextExpandTabs, lines, PanelLook::FitExtent::HeightOnly,
                                             const_cast<QWidget*>(widget));
    // The floor is whichever is smaller of 10 and the fitted size. Lines that fit only at 8 points
    // give a floor of 8; lines that fit at 12 give 10.
    return qMin<qreal>(10, height.pointSizeF());
}

// What the painted views were given whole, and where they lay it out: the check holds a
// text that one of them shortened against it.
QVector<TextFit::Shown> ShownByPaintedViews(QWidget* widget)
{
    // The title's room is its width less the part covered on its right.
    if (auto* title = qobject_cast<AutosizeTextView*>(widget))
        return {{title->Text(), QRectF(0, 0, title->width() - title->CoveredRight(), title->height()), 0}};
    // The content rectangle of the two information panels, worked out as PanelLook lays them out.
    const QRectF content = PanelLook::ContentRect(widget->width(), widget->height());
    if (auto* panel = qobject_cast<SitePathInformationView*>(widget))
        return {{panel->InformationText(), content, 0}};
    if (auto* panel = qobject_cast<GpsAlignmentInformationView*>(widget))
        return {{panel->InformationText() + panel->PathText(), content, 0}};
    if (auto* table = qobject_cast<SiteReportTableView*>(widget)) {
        // Cells of equal size in the panel, their texts wrapped, anywhere in a word where
        // need be.
        QVector<TextFit::Shown> cells;
        // A 2-pixel border comes off each side before the split. A table 604 wide with 6 columns
        // gives (604 - 4) / 6 = 100 per column, and the cell at column 1 then starts at 102 with
        // 96 pixels of room.
        const int columnWidth = (table->width() - 4) / table->ColumnCount();
        // Rows split the height the same way, without the side insets.
        const int rowHeight = (table->height() - 4) / table->RowCount();
        for (int row = 0; row < table->RowCount(); ++row) {
            for (int column = 0; column < table->ColumnCount(); ++column) {
                cells.append({table->CellText(row, column),
                              QRectF(column * columnWidth + 2, row * rowHeight, columnWidth - 4, rowHeight),
                              Qt::TextWordWrap | Qt::TextWrapAnywhere});
            }
        }
        return cells;
    }
    if (qobject_cast<DeviceInfoView*>(widget)) {
        // The values' column, the right half of the panel's content.
        const int columnWidth = (widget->width() - 20) / 2;
        // The configuration file name is the only value given whole, so the check can judge how it
        // was shortened.
        return {{kConfigurationFile, QRectF(columnWidth + 10, 0, columnWidth, widget->height()), 0}};
    }
    // Any other widget gives the check no whole texts.
    return {};
}

// The three lines of each row of a preload list and the room of each, as the row lays them
// out: the first and the last across the row, the middle one short of the distance.
QVector<TextFit::Shown> PreloadRows(QListView* list, const QVector<std::array<QString, 3>>& rows,
                                    const QStringList& distances)
{
    QVector<TextFit::Shown> shown;
    QWidget* viewport = list->viewport();
    // Stops at whichever runs out first: the given rows or the list model's rows.
    for (int row = 0; row < rows.size() && row < list->model()->rowCount(); ++row) {
        const QRect r = list->visualRect(list->model()->index(row, 0));
        // The row's rectangle inset by 10 pixels on every side.
        const QRect area(QPoint(r.left() + 10, r.top() + 10), QPoint(r.right() - 10, r.bottom() - 10));
        // The distance is fitted into half the area's width, which may shrink or shorten it.
        const PanelLook::FittedText distance =
            PanelLook::FitLineToWidth(viewport->font(), distances.value(row), area.width() / 2, viewport);
        // The middle line stops 10 pixels short of the distance text. An area 700 wide with a
        // distance 150 wide leaves 700 - 150 - 10 = 540.
        const int middle = area.width() - QFontMetrics(distance.font, viewport).horizontalAdvance(distance.text) - 10;
        // The first and last lines get the whole area. They are listed in the row's order, with
        // the middle line between them.
        shown.append({rows[row][0], QRectF(area), 0});
        shown.append({rows[row][1], QRectF(area.left(), area.top(), middle, area.height()), 0});
        shown.append({rows[row][2], QRectF(area), 0});
    }
    return shown;
}

// The whole program's shell on the test kit: the real view manager with every screen and
// the title bar, its models filled with long values.
struct Shell
{
    // The order of steps matters. The model's pointers are set and the values filled before
    // Construct, so the screens are made on them. System popups are recorded straight after
    // construction, before anything raises a popup and reorders the children.
    Shell()
        : site(kSite, kSector, kAntenna, 359.9f, -45.0f, -90.0f)
        , path(kPath, -40.61274512, 105.89402877, 3020.2)
        , wideSite(kWide, kWide, kWide, 359.9f, -45.0f, -90.0f)
        , widePath(kWide, -40.61274512, 105.89402877, 3020.2)
    {
        model.viewManager = &views;
        model.tickProvider = &views;
        // One recording command for each id from 0 to 51, each at a fixed place in the commands
        // array.
        for (int id = 0; id < 52; ++id)
            model.commands.insert(id, &commands[id]);
        model.reportManager = &reports;
        model.reportMeasurementManager = &measurements;
        model.reportRowFormatter = &rows;
        model.noteManager = &notes;
        model.firmwareUpgradeModel = &firmware;
        model.gnssCalibrationManager = &gnssCalibration;
        model.mcuLinkManager = &mcu;
        model.revisionManager = &revision;
        model.restServerModel = &rest;
        model.alignmentDatabaseManager = &database;
        model.helpPdfModel = &manual;
        // The paths point into a temporary folder, which is removed when the Shell is destroyed.
        model.paths.directory = QDir(folder.path());
        reports.measurements = &measurements;
        reports.filter = &model.filter;

        Fill();
        views.Construct(&model);
        views.Show();
        views.Window()->resize(800, 480);
        // Screen values are slots, and not every slot is a screen, so each value is tested first.
        for (int value = 0; value < TarvellScreenSlotCount; ++value) {
            if (IsTarvellScreen(value))
                systemPopups[value] = SystemPopupsOf(views.Screen(static_cast<TarvellScreen>(value)));
        }
        // A few ticks, so every controller has written its values before the first state is
        // entered.
        Settle();
    }
    ~Shell() { views.Shutdown(); }

    // The preferences of a technician with long values (again after a factory reset).
    void FillPreferences()
    {
        IPreferencesModel* preferences = model.preferences.get();
        Choose(preferences->GetDistanceUnitsSetting(), QStringLiteral("Feet (ft)"));
        preferences->GetAccelerometerCalibrationValidSetting()->SetValue(true);
        preferences->GetBluetoothDisplayNameSetting()->SetValue(kDeviceName);
        preferences->GetTechIdSetting()->SetValue(kTechId);
        // 99999.9 miles in metres, at 1609.344 metres to the mile.
        preferences->GetPathLengthThresholdSetting()->SetValue(99999.9 * 1609.344);
        preferences->GetGnssFirmwareVersionSetting()->SetValue(QStringLiteral("5.12.0.48291-RC7"));
        preferences->GetSerialNumberSetting()->SetValue(87654321);
        // The time-zone list must contain this name, or the choice quietly stays as it was.
        Choose(preferences->GetTimeZoneSetting(), kLongestTimeZone);
    }

    // Values as long as the entries and the instrument allow.
    void Fill()
    {
        FillPreferences();
        model.aligner.SetSiteInformation(&site);
        model.aligner.SetPathInformation(&path);
        // The target and the current orientation differ by 0.1 on each axis.
        model.aligner.target.UpdateOrientation(359.9f, -45.0f, -90.0f);
        model.orientation.orientation.UpdateOrientation(359.8f, -44.9f, -89.9f);
        // 9999.9 feet in metres, at 0.3048 metres to the foot.
        model.sharedHeight.SetManualHeight(9999.9 * 0.3048);

        // Degrees, minutes and seconds, the position's widest format, as the formatter
        // writes them.
        model.formatter.currentX = QStringLiteral("N 40° 42' 46.08\"");
        model.formatter.currentY = QStringLiteral("W 173° 59' 59.99\"");
        model.formatter.currentZ = QStringLiteral("9999.9 ft");
        model.formatter.targetX = QStringLiteral("S 33° 52' 07.72\"");
        model.formatter.targetY = QStringLiteral("W 151° 12' 33.47\"");
        model.formatter.targetZ = QStringLiteral("9999.9 ft");
        model.formatter.date = QStringLiteral("Sep 30 2026");
        model.formatter.time = QStringLiteral("12:59:59 PM");
        model.formatter.distanceText = QStringLiteral("99999.9 mi");
        model.formatter.distanceValid = true;
        model.formatter.distanceMeters = 99999.9 * 1609.344;

        model.gps.configurationFile = QStringLiteral("/etc/gnss/") + kConfigurationFile;
        model.gps.configurationFound = true;
        // The largest 32-bit unsigned value, the widest number the firmware version can hold.
        mcu.firmwareVersion = 4294967295u;
        mcu.firmwareValid = true;
        revision.revision = HardwareRevision10;
        notes.note = kNote;

        reports.siteNames = {kSite, QStringLiteral("QUEENS-BOULEVARD-ROOF-17"), QStringLiteral("HARLEM-RIVER-WATER-TANK1"),
                             kWide};
        reports.pathNames = {kPath, QStringLiteral("MW-LINK-BRONX-YONKERS-12"), kWide};
        // Three site measurements of the long site and one of the long path, then one of each for
        // the widest identifiers.
        for (int i = 0; i < 3; ++i)
            measurements.MakeSite(kSite, kNote);
        measurements.MakePath(kPath, kNote);
        measurements.MakeSite(kWideReport, kNote);
        measurements.MakePath(kWide, kNote);

        // Six rangefinders. Their numbers step by 1111111 from 3000000000, so each name differs,
        // and their addresses end in 10 to 15.
        for (int i = 0; i < 6; ++i) {
            DeviceDescription_t device;
            device.name = QStringLiteral("DISTO D510 %1").arg(3000000000u + unsigned(i) * 1111111u);
            device.address = QStringLiteral("00:1A:7D:DA:71:%1").arg(10 + i);
            device.type = BluetoothRangefinderTypeLeica;
            model.bluetooth.devices.AddDevice(device);
        }
        // The first device is the one chosen.
        model.bluetooth.devices.SetSelectedDevice(0);

        // AddStates picks jobs by index: 0 and 1 for this site job and the path job after it, 4
        // and 5 for the widest. The order of these calls therefore decides which job each state
        // shows.
        FixtureJob& siteJob = jobs.Site(kWorkOrder, kSite);
        siteJob.AddSite(kSector, kAntenna, AlignmentTaskStatus::Passed)
            .AddSite(QStringLiteral("Sector-Alpha-East-Facing"), QStringLiteral("Antenna-Port-1-Upper-RET"),
                     AlignmentTaskStatus::Complete)
            .AddSite(QStringLiteral("Sector-Beta-South-Facing"), QStringLiteral("Antenna-Port-2-Lower-RET"));
        jobs.Path(QStringLiteral("WO-2026-000123456790-XYZ"), kPath).AddPath(AlignmentTaskStatus::Passed);
        // A job of the same site without the target's test, to which it can be added.
        jobs.Site(QStringLiteral("WO-2026-000123456792-GHI"), kSite)
            .AddSite(QStringLiteral("Sector-Delta-North-Facin"), QStringLiteral("Antenna-Port-4-Upper-RET"));
        jobs.Site(QStringLiteral("WO-2026-000123456791-DEF"), QStringLiteral("QUEENS-BOULEVARD-ROOF-17"))
            .AddSite(QStringLiteral("Sector-Delta-North-Facin"), QStringLiteral("Antenna-Port-4-Upper-RET"));
        // The widest: jobs 4 and 5.
        jobs.Site(kWideWorkOrder, kWide).AddSite(kWide, kWide, AlignmentTaskStatus::Passed).AddSite(kWide, kWide);
        jobs.Path(kWidePathWorkOrder, kWide).AddPath(AlignmentTaskStatus::Complete);

        // The last of each list the widest.
        for (int i = 0; i < 5; ++i) {
            const bool wide = i == 4;
            preloadInformations.push_back(std::make_unique<SiteInformation>(
                i == 0 ? kSite : wide ? kWide : QStringLiteral("PRELOADED-SITE-NUMBER-%1").arg(i, 2, 10, QLatin1Char('0')),
                wide ? kWide : kSector, wide ? kWide : kAntenna, 359.9f, -45.0f, -90.0f));
            auto position = std::make_unique<MutableGeolocation>();
            position->UpdateGeolocation(40.7 + i * 0.01, -73.9, 9999.9);
            // The preloaded entries keep raw pointers into these vectors. Each object lives in its
            // own unique_ptr, so growing a vector does not move it, and it lasts as long as the
            // Shell.
            preloadedSites.push_back(std::make_unique<PreloadedSite>(
                static_cast<SiteInformation*>(preloadInformations.back().get()), position.get()));
            preloadPositions.push_back(std::move(position));
            model.sitePreloader.sites.append(preloadedSites.back().get());

            preloadInformations.push_back(std::make_unique<PathInformation>(
                i == 0 ? kPath : wide ? kWide : QStringLiteral("PRELOADED-PATH-NUMBER-%1").arg(i, 2, 10, QLatin1Char('0')),
                -40.61274512 - i * 0.01, 105.89402877, 3047.97));
            auto far = std::make_unique<MutableGeolocation>();
            far->UpdateGeolocation(-40.6 - i * 0.01, 105.9, 3047.97);
            preloadedPaths.push_back(std::make_unique<PreloadedPath>(
                static_cast<PathInformation*>(preloadInformations.back().get()), far.get(), 160934.4));
            preloadPositions.push_back(std::move(far));
            model.pathPreloader.paths.append(preloadedPaths.back().get());
        }
        // The instrument's own position, from which each preload distance is worked out.
        model.gps.geolocation.UpdateGeolocation(40.71274512, -74.00597123, 9999.9 * 0.3048);
        // As the preload screens have it worked out: some targets near, some half a world
        // away.
        bool valid = false;
        for (IPreloadedSite* preloaded : model.sitePreloader.sites)
            preloaded->CalculateDistance(&model.gps.geolocation, &valid);
        for (IPreloadedPath* preloaded : model.pathPreloader.paths)
            preloaded->CalculateDistance(&model.gps.geolocation, &valid);
    }

    // What the check needs to know of these screens: the overlays, the floors, and the
    // whole texts of the painted views and of the preload rows.
    TextFit::Options CheckOptions()
    {
        // Options start from the plain functions, then shownBy is replaced by a lambda that adds
        // the preload rows to the painted views' texts.
        TextFit::Options options{IsOverlay, FloorOf, ShownByPaintedViews};
        options.shownBy = [this](QWidget* widget) {
            QVector<TextFit::Shown> shown = ShownByPaintedViews(widget);
            // Preload rows are added only for a list's viewport. Any other widget gets just the
            // painted views' texts.
            auto* list = widget->parentWidget() ? qobject_cast<QListView*>(widget->parentWidget()) : nullptr;
            if (!list || list->viewport() != widget)
                return shown;
            // Null when the current value is not a distance unit, and then every distance reads
            // "---".
            const auto* unit = dynamic_cast<const IDistanceUnitsSetting*>(
                model.preferences->GetDistanceUnitsSetting()->GetCurrentValue());
            const auto distanceOf = [unit](auto* entry) {
                bool valid = false;
                const double distance = entry->LastCalculatedDistance(&valid);
                return QStringLiteral("Distance: ") +
                       (valid && unit ? unit->GetFormattedPathDistance(distance) : QStringLiteral("---"));
            };
            QVector<std::array<QString, 3>> rows;
            QStringList distances;
            // The list's object name decides which preloader's entries its rows are built from.
            if (list->objectName() == QLatin1String("SitePreloadList")) {
                for (IPreloadedSite* entry : model.sitePreloader.sites) {
                    const ISiteInformation* site = entry->SiteInformation();
                    rows.append({QStringLiteral("Site: ") + site->SiteIdentifier(),
                                 QStringLiteral("Sector: ") + site->SectorIdentifier(),
                                 QStringLiteral("Antenna: ") + site->AntennaPosition()});
                    distances.append(distanceOf(entry));
                }
            } else if (list->objectName() == QLatin1String("PathPreloadList")) {
                for (IPreloadedPath* entry : model.pathPreloader.paths) {
                    const IPathInformation* path = entry->PathInformation();
                    const IGeolocation* farEnd = path->TargetLocation();
                    // The far end's coordinates to six decimals: -40.61274512 becomes -40.612745.
                    rows.append({QStringLiteral("Path: ") + path->PathIdentifier(),
                                 QStringLiteral("Latitude: ") + QString::number(farEnd->LatitudeInDegreesNorth(), 'f', 6),
                                 QStringLiteral("Longitude: ") + QString::number(farEnd->LongitudeInDegreesEast(), 'f', 6)});
                    distances.append(distanceOf(entry));
                }
            }
            // The painted views' texts, if any, come first, followed by three texts for each row.
            return shown + PreloadRows(list, rows, distances);
        };
        return options;
    }

    // A few ticks and the events they post, so that every controller has shown its values.
    void Settle()
    {
        // Each round ticks once and then handles the events the tick posted, three times over.
        for (int i = 0; i < 3; ++i) {
            views.Window()->ForceUpdateAnimationTimer();
            QCoreApplication::processEvents();
        }
    }

    // The screen shown, reached from the main menu (the history holds a few screens
    // only); false when the view manager would not show it.
    bool Present(TarvellScreen screen)
    {
        // The history is reset first, so it does not fill up as states follow each other. The
        // screen is always reached from the main menu.
        views.ResetScreens();
        views.PresentScreen(screen);
        Settle();
        // False when the view manager stayed on another screen, for example when it refuses the
        // requested one.
        return views.CurrentScreen() == screen;
    }
    IScreen* Current() { return views.Screen(views.CurrentScreen()); }

    // The popups that the screen base makes, before any other child of the screen.
    static QList<QWidget*> SystemPopupsOf(IScreen* screen)
    {
        QList<QWidget*> popups;
        if (!screen)
            return popups;
        // Stops at the first child that is not an overlay. This relies on the screen base making
        // its popups before any other child, and on no popup having been raised yet.
        for (QObject* child : screen->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (!widget)
                continue;
            if (!IsOverlay(widget))
                break;
            popups.append(widget);
        }
        return popups;
    }
    // Every popup of every screen hidden, as their timeouts would have it.
    void HideEveryPopup()
    {
        // Used after a system popup's state, whose cause may have raised popups on screens that
        // are not shown.
        for (int value = 0; value < TarvellScreenSlotCount; ++value) {
            if (!IsTarvellScreen(value))
                continue;
            for (QWidget* child : views.Screen(static_cast<TarvellScreen>(value))
                                      ->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (IsOverlay(child))
                    child->hide();
            }
        }
    }
    // The popups of the screen's own (every overlay but the screen base's).
    QList<QWidget*> OwnPopupsOf(TarvellScreen value)
    {
        QList<QWidget*> popups;
        IScreen* screen = views.Screen(value);
        for (QWidget* child : screen->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // An overlay is the screen's own when it is not among the popups recorded at
            // construction.
            if (IsOverlay(child) && !systemPopups[value].contains(child))
                popups.append(child);
        }
        return popups;
    }

    // Declared first, so it is destroyed last, after every object that used its path.
    QTemporaryDir folder;
    GuiTestApplicationModel model;
    // Indexed by command id, matching the ids put in the model's command map.
    RecordingCommand commands[52];
    ListingReportManager reports;
    FakeReportMeasurementManager measurements;
    LongRowFormatter rows;
    KeptNoteManager notes;
    ScriptedFirmwareUpgradeModel firmware;
    ScriptedGnssCalibrationManager gnssCalibration;
    FakeMCULinkManager mcu;
    FakeMcuRevisionManager revision;
    RecordingRestServerModel rest;
    SettableDatabaseManager database;
    LongManual manual;
    SiteInformation site;
    PathInformation path;
    SiteInformation wideSite;
    PathInformation widePath;
    JobShelf jobs{&model.jobs};
    std::vector<std::unique_ptr<IAlignmentInformation>> preloadInformations;
    std::vector<std::unique_ptr<MutableGeolocation>> preloadPositions;
    std::vector<std::unique_ptr<PreloadedSite>> preloadedSites;
    std::vector<std::unique_ptr<PreloadedPath>> preloadedPaths;
    // Declared after every object it uses, so it is destroyed before them.
    ViewManager views;
    // One list for each screen slot, filled only for slots that are screens.
    QList<QWidget*> systemPopups[TarvellScreenSlotCount];
};

// One state of the interface to look at: its picture's name and how to reach it.
struct State
{
    QString name;
    // Brings the shell into the state. A failed QVERIFY inside it only marks the test failed and
    // returns from the lambda.
    std::function<void(Shell&)> enter;
    // Undoes what enter changed. Empty when nothing needs undoing.
    std::function<void(Shell&)> leave;
};

QString PictureFolder()
{
    // The environment variable, when set and not empty, overrides the default folder for pictures.
    const QString folder = qEnvironmentVariable("TARVELL_SCREENS_DIR");
    return folder.isEmpty() ? TestPaths::ScreensFolder() : folder;
}

// The smallest rectangle of the pixels that the test picks; null when there is none.
QRect InkBoundsOf(const QImage& image, const std::function<bool(int, int)>& picked)
{
    // A null rectangle united with a 1 x 1 rectangle becomes that rectangle. So the result stays
    // null only when no pixel is picked.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (picked(x, y))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// What a popup says depends on its result: both are looked at.
void SetPopupResult(QWidget* popup, bool success)
{
    // Only IPopupView widgets have a result. Prompts and the power-off view are left as they are.
    if (auto* view = dynamic_cast<IPopupView*>(popup))
        view->SetResult(success);
}

// One line of text as a painted panel draws it: at a size of its own, clipped to the
// widget, from the left.
class PaintedText : public QWidget
{
public:
    PaintedText(QString text, int points, QWidget* parent)
        : QWidget(parent)
        , m_text(std::move(text))
        , m_points(points)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Text that runs past the widget is cut at its edge, as a painted panel's clip cuts it.
        painter.setClipRect(rect());
        painter.setFont(PanelLook::ArialFont(m_points, PanelLook::kWeightNormal));
        // Drawn whole and never shortened, so a text too long for the widget is clipped.
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    }

private:
    QString m_text;
    int m_points;
};

} // namespace

class TestTextFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void CheckFindsWhatDoesNotFit_data();
    void CheckFindsWhatDoesNotFit();
    void EveryScreenFits_data();
    void EveryScreenFits();
    void PathHeightShowsItsWholeValue();
    void TimeZoneTickSitsBesideTheName();
    void DeviceInformationColumnsFitTheirWidth();

private:
    void AddStates();

    // One shell for every row. Building it takes time, and the states are defined on its popups.
    std::unique_ptr<Shell> m_shell;
    // The states in the order they are run and numbered for their pictures.
    std::vector<State> m_states;
    QDir m_pictures;
};

void TestTextFit::initTestCase()
{
    m_pictures = QDir(PictureFolder());
    // Creates the folder when it does not exist yet.
    QVERIFY(m_pictures.mkpath(QStringLiteral(".")));
    // The pictures of an earlier run, and no other file that the folder holds.
    for (const QString& old : m_pictures.entryList({QStringLiteral("[0-9][0-9][0-9]-*.png")}, QDir::Files))
        m_pictures.remove(old);
    qInfo("Pictures of every screen go to %s", qPrintable(m_pictures.absolutePath()));
    // The shell comes before AddStates, which reads each screen's own popups from it.
    m_shell = std::make_unique<Shell>();
    AddStates();
}

void TestTextFit::cleanupTestCase()
{
    m_shell.reset();
}

void TestTextFit::AddStates()
{
    Shell& shell = *m_shell;
    // A plain screen state: it runs an optional step, then presents the screen. It has no leave
    // step.
    auto screen = [this](const QString& name, TarvellScreen value, std::function<void(Shell&)> before = {}) {
        m_states.push_back({name, [value, before](Shell& s) {
                                if (before)
                                    before(s);
                                QVERIFY(s.Present(value));
                            },
                            {}});
    };
    // A new mode, and a fix after it, as the GNSS model brings one every 200 ms.
    auto siteMode = [](Shell& s) {
        s.model.aligner.SetMode(AlignmentInformationType::Site);
        s.model.gps.geolocation.UpdateGeolocation(40.71274512, -74.00597123, 9999.9 * 0.3048);
    };
    auto pathMode = [](Shell& s) {
        s.model.aligner.SetMode(AlignmentInformationType::Path);
        s.model.gps.geolocation.UpdateGeolocation(40.71274512, -74.00597123, 9999.9 * 0.3048);
    };

    screen(QStringLiteral("main-menu"), MainMenu);
    screen(QStringLiteral("settings"), Settings);
    screen(QStringLiteral("alignment-site"), Alignment, siteMode);
    screen(QStringLiteral("alignment-path"), Alignment, pathMode);
    // Aligning a task of a job: the first job is the site's, the second the path's.
    const auto jobMode = [this](const QString& name, std::function<void(Shell&)> mode, int job) {
        m_states.push_back({name,
                            [mode, job](Shell& s) {
                                mode(s);
                                s.model.jobs.SelectJob(s.model.jobs.jobs.at(job));
                                s.model.aligner.SetJobMode(true);
                                QVERIFY(s.Present(Alignment));
                            },
                            [](Shell& s) {
                                s.model.aligner.SetJobMode(false);
                                s.model.jobs.ClearSelectedJob();
                                s.Present(MainMenu);
                            }});
    };
    // Index 0 is the site job and index 1 the path job, as Fill made them.
    jobMode(QStringLiteral("alignment-job"), siteMode, 0);
    jobMode(QStringLiteral("alignment-path-job"), pathMode, 1);
    screen(QStringLiteral("site-information"), SiteInformationEntry, siteMode);
    screen(QStringLiteral("path-information"), PathInformationEntry, pathMode);
    screen(QStringLiteral("manual-height"), ManualHeightEntry, [](Shell& s) {
        Choose(s.model.preferences->GetHeightSourceSetting(), QStringLiteral("Manual Height"));
    });
    screen(QStringLiteral("note"), Note);
    screen(QStringLiteral("site-preload"), SitePreload, siteMode);
    screen(QStringLiteral("path-preload"), PathPreload, pathMode);
    // A screen with tabs, on another tab than its first.
    auto tab = [this](const QString& name, TarvellScreen value, int index) {
        m_states.push_back({name,
                            [value, index](Shell& s) {
                                QVERIFY(s.Present(value));
                                auto* tabs = s.Current()->findChild<QTabWidget*>();
                                QVERIFY(tabs);
                                tabs->setCurrentIndex(index);
                                // Its first row chosen, as a technician's touch chooses it.
                                auto* list = tabs->currentWidget()->findChild<QListWidget*>();
                                // A row is chosen only when the list has rows and none is chosen
                                // yet.
                                if (list && list->count() > 0 && !list->currentItem())
                                    list->setCurrentRow(0);
                                s.Settle();
                            },
                            [](Shell& s) {
                                if (auto* tabs = s.Current()->findChild<QTabWidget*>())
                                    tabs->setCurrentIndex(0);
                                s.model.jobs.ClearSelectedJob();
                            }});
    };
    screen(QStringLiteral("reports"), ReportView);
    tab(QStringLiteral("reports-microwave"), ReportView, 1);
    m_states.push_back({QStringLiteral("report-filter"),
                        [](Shell& s) {
                            QVERIFY(s.Present(ReportFilter));
                            // The filter field is found by object name. A renamed field fails the
                            // state here.
                            auto* field = s.Current()->findChild<QLineEdit*>(QStringLiteral("FilterTextBox"));
                            QVERIFY(field);
                            QTest::keyClicks(field, kSite);
                            s.Settle();
                        },
                        [](Shell& s) {
                            if (auto* field = s.Current()->findChild<QLineEdit*>(QStringLiteral("FilterTextBox")))
                                field->clear();
                        }});
    m_states.push_back({QStringLiteral("report-table-site"),
                        [](Shell& s) {
                            QString name = kSite;
                            // LoadReport takes a non-const reference, so the name is copied into a
                            // local first.
                            s.measurements.LoadReport(ReportMode::Site, name);
                            QVERIFY(s.Present(ReportTable));
                        },
                        {}});
    m_states.push_back({QStringLiteral("report-table-path"),
                        [](Shell& s) {
                            QString name = kPath;
                            s.measurements.LoadReport(ReportMode::Path, name);
                            QVERIFY(s.Present(ReportTable));
                        },
                        {}});
    screen(QStringLiteral("job-manager"), JobManager);
    tab(QStringLiteral("job-manager-microwave"), JobManager, 1);
    // The task manager shows the tasks of the selected job, which the leave step clears again.
    const auto taskManager = [this](const QString& name, int job) {
        m_states.push_back({name,
                            [job](Shell& s) {
                                s.model.jobs.SelectJob(s.model.jobs.jobs.at(job));
                                QVERIFY(s.Present(TaskManager));
                            },
                            [](Shell& s) { s.model.jobs.ClearSelectedJob(); }});
    };
    taskManager(QStringLiteral("task-manager"), 0);
    taskManager(QStringLiteral("task-manager-path"), 1);
    screen(QStringLiteral("job-edit"), JobEdit, siteMode);
    screen(QStringLiteral("tech-id"), TechIdEntry);
    screen(QStringLiteral("alignment-settings"), AlignerSettings);
    screen(QStringLiteral("orientation-thresholds"), AlignerThreshold);
    screen(QStringLiteral("options"), Preferences);
    screen(QStringLiteral("time-zone"), TimeZone);
    screen(QStringLiteral("satellite-settings"), SatelliteSettings);
    tab(QStringLiteral("satellite-datum"), SatelliteSettings, 1);
    tab(QStringLiteral("satellite-geoid"), SatelliteSettings, 2);
    screen(QStringLiteral("power-settings"), DisplaySettings);
    screen(QStringLiteral("height-settings"), HeightSettings);
    screen(QStringLiteral("camera-settings"), CameraSettings);
    // A wizard after so many presses of its accept button: each step says something else.
    auto wizard = [this, &screen](const QString& name, TarvellScreen value, int steps) {
        screen(name, value);
        for (int step = 1; step <= steps; ++step) {
            // Each step state presents the wizard afresh and presses accept as many times as its
            // step number.
            m_states.push_back({QStringLiteral("%1-step-%2").arg(name).arg(step + 1), [value, step](Shell& s) {
                                    QVERIFY(s.Present(value));
                                    for (int press = 0; press < step; ++press) {
                                        auto* accept = s.Current()->findChild<QPushButton*>(QStringLiteral("AcceptButton"));
                                        QVERIFY(accept);
                                        // Press and release are sent apart, as a touch gives them,
                                        // with a settle after each press.
                                        QTest::mousePress(accept, Qt::LeftButton);
                                        QTest::mouseRelease(accept, Qt::LeftButton);
                                        s.Settle();
                                    }
                                },
                                {}});
        }
    };
    screen(QStringLiteral("calibration-select"), CalibrationSelect);
    wizard(QStringLiteral("tilt-calibration"), Calibration, 2);
    wizard(QStringLiteral("gnss-calibration"), GnssCalibration, 1);
    screen(QStringLiteral("password"), AdminPassword);
    screen(QStringLiteral("administrator"), Debug);
    wizard(QStringLiteral("firmware-upgrade"), FirmwareUpgrade, 2);
    wizard(QStringLiteral("factory-reset"), FactoryReset, 2);
    // The reset runs on a timer half a second after it is confirmed and puts the
    // preferences back to the factory's; without a database it then reports its failure.
    // Each waits for that failure on the screen (the ticks bring it there), however long
    // the machine takes, and fails when it never comes.
    const auto resetFailed = [](Shell& s) {
        QLabel* caption = s.views.Screen(FactoryReset)->findChild<QLabel*>(QStringLiteral("CaptionLabel"));
        QVERIFY(caption);
        // Settle runs before each look at the caption, so the ticks that carry the failure onto
        // the screen keep coming while it waits, for up to 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT((s.Settle(), caption->text() == QLatin1String("ERROR")), 10000);
    };
    const auto afterReset = [resetFailed](Shell& s) {
        resetFailed(s);
        // The reset put the preferences back to the factory's. The long values and the site and
        // path are filled in again for the states after it.
        s.FillPreferences();
        s.model.aligner.SetSiteInformation(&s.site);
        s.model.aligner.SetPathInformation(&s.path);
        s.Settle();
    };
    // The last factory-reset step state, the one after two presses, is the one that starts the
    // reset. So it waits for the failure and restores the values on leaving.
    m_states.back().leave = afterReset;
    // A copy of that step's enter, reused by the next state to reach the same point.
    const auto resetStep = m_states.back().enter;
    m_states.push_back({QStringLiteral("factory-reset-failed"),
                        [resetStep, resetFailed](Shell& s) {
                            resetStep(s);
                            // The wait is skipped when entering already failed, since the screen
                            // may never have been reached.
                            if (!QTest::currentTestFailed())
                                resetFailed(s);
                        },
                        afterReset});
    screen(QStringLiteral("device-info"), DeviceInfo);
    screen(QStringLiteral("bluetooth"), Bluetooth);
    // The rangefinders found, and the name a mobile sees; the Bluetooth icon in the title
    // bar with them.
    const auto bluetoothMode = [this](const QString& name, const QString& mode) {
        m_states.push_back({name,
                            [mode](Shell& s) {
                                // The mode must exist under this name, or the state fails.
                                QVERIFY(Choose(s.model.preferences->GetBluetoothModeSetting(), mode));
                                QVERIFY(s.Present(Bluetooth));
                            },
                            [](Shell& s) {
                                // Inactive is set on leaving, whichever mode the state chose.
                                Choose(s.model.preferences->GetBluetoothModeSetting(), QStringLiteral("Inactive"));
                                s.Settle();
                            }});
    };
    bluetoothMode(QStringLiteral("bluetooth-rangefinders"), QStringLiteral("Central"));
    bluetoothMode(QStringLiteral("bluetooth-mobile"), QStringLiteral("Peripheral"));
    screen(QStringLiteral("bluetooth-name"), BluetoothDisplayName);
    screen(QStringLiteral("help"), Help);
    screen(QStringLiteral("help-zoomed"), HelpZoomed);

    // The widest identifiers on every screen that shows one: each state puts them in
    // and takes them out again.
    const auto wideSite = [siteMode](Shell& s) {
        siteMode(s);
        s.model.aligner.SetSiteInformation(&s.wideSite);
    };
    const auto widePath = [pathMode](Shell& s) {
        pathMode(s);
        s.model.aligner.SetPathInformation(&s.widePath);
    };
    // One leave step for every wide state. It undoes every wide change any of them makes, not just
    // its own.
    const auto narrowAgain = [](Shell& s) {
        s.model.aligner.SetSiteInformation(&s.site);
        s.model.aligner.SetPathInformation(&s.path);
        s.model.aligner.SetJobMode(false);
        s.model.jobs.ClearSelectedJob();
        s.model.preferences->GetTechIdSetting()->SetValue(kTechId);
        s.model.preferences->GetBluetoothDisplayNameSetting()->SetValue(kDeviceName);
        s.Present(MainMenu);
    };
    const auto wide = [this, narrowAgain](const QString& name, TarvellScreen value, std::function<void(Shell&)> before) {
        m_states.push_back({QStringLiteral("wide-") + name,
                            [value, before](Shell& s) {
                                if (before)
                                    before(s);
                                QVERIFY(s.Present(value));
                            },
                            narrowAgain});
    };
    // The jobs of the widest identifiers are the fifth and the sixth.
    const auto wideJob = [](std::function<void(Shell&)> mode, int job, bool jobMode) {
        // mode may be empty. jobMode false leaves the aligner out of job mode while the task
        // manager shows the job.
        return [mode, job, jobMode](Shell& s) {
            if (mode)
                mode(s);
            s.model.jobs.SelectJob(s.model.jobs.jobs.at(job));
            s.model.aligner.SetJobMode(jobMode);
        };
    };
    // A list scrolled to its end, where the widest entries stand.
    const auto wideList = [this, narrowAgain](const QString& name, TarvellScreen value, std::function<void(Shell&)> before,
                                              int tab) {
        m_states.push_back({QStringLiteral("wide-") + name,
                            [value, before, tab](Shell& s) {
                                if (before)
                                    before(s);
                                QVERIFY(s.Present(value));
                                // A negative tab stays on the first one.
                                if (tab >= 0) {
                                    auto* tabs = s.Current()->findChild<QTabWidget*>();
                                    QVERIFY(tabs);
                                    tabs->setCurrentIndex(tab);
                                }
                                // Every visible list on the screen is scrolled to its end, where
                                // Fill put the widest entries.
                                for (QListView* list : s.Current()->findChildren<QListView*>()) {
                                    if (list->isVisible())
                                        list->scrollToBottom();
                                }
                                s.Settle();
                            },
                            [narrowAgain](Shell& s) {
                                if (auto* tabs = s.Current()->findChild<QTabWidget*>())
                                    tabs->setCurrentIndex(0);
                                narrowAgain(s);
                            }});
    };
    wide(QStringLiteral("alignment-site"), Alignment, wideSite);
    wide(QStringLiteral("alignment-path"), Alignment, widePath);
    wide(QStringLiteral("alignment-job"), Alignment, wideJob(wideSite, 4, true));
    wide(QStringLiteral("alignment-path-job"), Alignment, wideJob(widePath, 5, true));
    wide(QStringLiteral("task-manager"), TaskManager, wideJob({}, 4, false));
    wide(QStringLiteral("task-manager-path"), TaskManager, wideJob({}, 5, false));
    wide(QStringLiteral("site-information"), SiteInformationEntry, wideSite);
    wide(QStringLiteral("path-information"), PathInformationEntry, widePath);
    wide(QStringLiteral("report-table-site"), ReportTable, [](Shell& s) {
        QString name = kWideReport;
        // Unlike the narrow report states, these check that the report loaded.
        QVERIFY(s.measurements.LoadReport(ReportMode::Site, name));
    });
    wide(QStringLiteral("report-table-path"), ReportTable, [](Shell& s) {
        QString name = kWide;
        QVERIFY(s.measurements.LoadReport(ReportMode::Path, name));
    });
    // The 30-character identifier, the longest the technician's identifier may have, as the
    // constants above describe it.
    wide(QStringLiteral("tech-id"), TechIdEntry,
         [](Shell& s) { s.model.preferences->GetTechIdSetting()->SetValue(kWideTechId); });
    wide(QStringLiteral("bluetooth-name"), BluetoothDisplayName,
         [](Shell& s) { s.model.preferences->GetBluetoothDisplayNameSetting()->SetValue(kWide); });
    wideList(QStringLiteral("job-manager"), JobManager, {}, -1);
    wideList(QStringLiteral("job-manager-microwave"), JobManager, {}, 1);
    wideList(QStringLiteral("reports"), ReportView, {}, -1);
    wideList(QStringLiteral("reports-microwave"), ReportView, {}, 1);
    wideList(QStringLiteral("site-preload"), SitePreload, siteMode, -1);
    wideList(QStringLiteral("path-preload"), PathPreload, pathMode, -1);
    m_states.push_back({QStringLiteral("wide-report-filter"),
                        [](Shell& s) {
                            QVERIFY(s.Present(ReportFilter));
                            auto* field = s.Current()->findChild<QLineEdit*>(QStringLiteral("FilterTextBox"));
                            QVERIFY(field);
                            QTest::keyClicks(field, kWide);
                            s.Settle();
                        },
                        [](Shell& s) {
                            if (auto* field = s.Current()->findChild<QLineEdit*>(QStringLiteral("FilterTextBox")))
                                field->clear();
                        }});

    // Every popup: the screen base's on the main menu, each screen's own on its screen, in
    // the mode that shows it.
    auto popups = [this](TarvellScreen value, const QString& screenName, const QList<QWidget*>& list,
                                 std::function<void(Shell&)> before) {
        for (QWidget* popup : list) {
            // The class name becomes part of the state name, lowered and with "view" removed:
            // DismissiblePopupView gives alignment-popup-dismissiblepopup.
            const QString kind = QString::fromLatin1(popup->metaObject()->className());
            // Both results where they read differently; a result whose words its controller
            // gives only when it raises the popup has nothing to say here.
            QList<bool> results{true};
            bool twoResults = false;
            // Both results are rendered and their texts recorded. Success gets a state when it
            // says anything. Failure gets one only when it says something different. A popup that
            // says nothing either way gets no state.
            if (dynamic_cast<IPopupView*>(popup)) {
                auto texts = [popup](bool success) {
                    SetPopupResult(popup, success);
                    QStringList said;
                    for (const TextFit::Run& run : TextFit::RecordRuns(popup))
                        said.append(run.text);
                    return said;
                };
                const QStringList success = texts(true);
                const QStringList failure = texts(false);
                results.clear();
                if (!success.isEmpty())
                    results.append(true);
                if (!failure.isEmpty() && failure != success)
                    results.append(false);
                // The -success and -failure suffixes appear only when both results say something
                // different. A popup that speaks only on failure gets one state with no suffix.
                twoResults = !success.isEmpty() && !failure.isEmpty() && success != failure;
            }
            for (bool success : results) {
                const QString name = QStringLiteral("%1-popup-%2%3")
                                         .arg(screenName)
                                         .arg(kind.toLower().replace(QLatin1String("view"), QString()))
                                         .arg(twoResults ? (success ? QStringLiteral("-success") : QStringLiteral("-failure"))
                                                         : QString());
                // Several popups of one kind are told apart by their place in the list.
                QString unique = name;
                // When the name is taken, -2, -3 and so on are tried until it is unique among all
                // states so far. A second text popup on one screen ends in -2.
                for (int n = 2; std::any_of(m_states.begin(), m_states.end(),
                                            [&](const State& state) { return state.name == unique; });
                     ++n)
                    unique = name + QStringLiteral("-%1").arg(n);
                // A prompt dims the screen behind it, as its controller has it.
                const bool prompt = !dynamic_cast<IPopupView*>(popup);
                // Shared by enter and leave, so leave deletes the dimmer that enter made. The
                // QPointer turns null if the dimmer is deleted elsewhere, and deleting null does
                // nothing.
                auto dimmer = std::make_shared<QPointer<QLabel>>();
                m_states.push_back({unique,
                                    [value, popup, success, before, prompt, dimmer](Shell& s) {
                                        if (before)
                                            before(s);
                                        QVERIFY(s.Present(value));
                                        if (prompt) {
                                            *dimmer = CreateDimmedBackground(s.Current());
                                            (*dimmer)->show();
                                            (*dimmer)->raise();
                                        }
                                        SetPopupResult(popup, success);
                                        // Shown and raised over the screen directly, without the
                                        // controller that normally raises it.
                                        popup->show();
                                        popup->raise();
                                        popup->update();
                                    },
                                    [popup, dimmer](Shell& s) {
                                        popup->hide();
                                        delete dimmer->data();
                                        // Clears any job that a before step selected, such as the
                                        // task manager's.
                                        s.model.jobs.ClearSelectedJob();
                                    }});
            }
        }
    };
    // The screen base's popups, on the main menu, each raised by what raises it on the
    // instrument and taken down again after.
    const auto systemPopup = [this](const QString& name, std::function<void(Shell&)> raise,
                                    std::function<void(Shell&)> lower) {
        m_states.push_back({QStringLiteral("main-menu-popup-") + name,
                            [raise](Shell& s) {
                                // Raised on the main menu after presenting, so the state checks
                                // the shown screen's copy.
                                QVERIFY(s.Present(MainMenu));
                                raise(s);
                                s.Settle();
                                const auto& popups = s.systemPopups[MainMenu];
                                // Passes when any of the main menu's system popups is visible, not
                                // necessarily the one named.
                                QVERIFY(std::any_of(popups.begin(), popups.end(),
                                                    [](QWidget* popup) { return popup->isVisible(); }));
                            },
                            [lower](Shell& s) {
                                lower(s);
                                s.Settle();
                                // Hidden screens' controllers saw the cause as well, and some
                                // showed their own notices of it (the charger's on the report
                                // and job screens); all of them time out within seconds.
                                s.HideEveryPopup();
                            }});
    };
    systemPopup(
        QStringLiteral("power-off"), [](Shell& s) { s.model.power.powerOffRequest = 3; },
        [](Shell& s) { s.model.power.powerOffRequest = 0; });
    systemPopup(
        QStringLiteral("charger"), [](Shell& s) { s.model.power.externalPower = true; },
        [](Shell& s) { s.model.power.externalPower = false; });
    systemPopup(
        QStringLiteral("calibration-due"), [](Shell& s) { s.model.calibrationDate.daysLeft = 30; },
        [](Shell& s) { s.model.calibrationDate.daysLeft = 365; });
    systemPopup(
        QStringLiteral("rangefinder-failed"), [](Shell& s) { s.model.bluetooth.failed = true; },
        [](Shell& s) { s.model.bluetooth.failed = false; });
    // Lowered through the dismissal flag rather than by clearing fullAtStart.
    systemPopup(
        QStringLiteral("storage-full"), [](Shell& s) { s.model.paths.fullAtStart = true; },
        [](Shell& s) { s.model.paths.warningDismissed = true; });
    // Screens with popups of their own, with the step that puts each in the mode its popups belong
    // to.
    const struct
    {
        TarvellScreen value;
        const char* name;
        std::function<void(Shell&)> before;
    } ownPopups[] = {
        {Alignment, "alignment", siteMode},
        {SiteInformationEntry, "site-information", siteMode},
        {PathInformationEntry, "path-information", pathMode},
        {ManualHeightEntry, "manual-height", {}},
        {Note, "note", {}},
        {ReportView, "reports", {}},
        {ReportTable, "report-table", {}},
        {JobManager, "job-manager", {}},
        {TaskManager, "task-manager", [](Shell& s) { s.model.jobs.SelectJob(s.model.jobs.jobs.at(0)); }},
        {JobEdit, "job-edit", siteMode},
        {SitePreload, "site-preload", siteMode},
        {PathPreload, "path-preload", pathMode},
        {Bluetooth, "bluetooth", {}},
        {BluetoothDisplayName, "bluetooth-name", {}},
        {FactoryReset, "factory-reset", {}},
        {FirmwareUpgrade, "firmware-upgrade", {}},
        {Calibration, "tilt-calibration", {}},
        {GnssCalibration, "gnss-calibration", {}},
        {Debug, "administrator", {}},
        {AdminPassword, "password", {}},
        {TechIdEntry, "tech-id", {}},
    };
    // Each screen's own popups are read now, once, from the Shell as constructed.
    for (const auto& screenPopups : ownPopups)
        popups(screenPopups.value, QLatin1String(screenPopups.name), shell.OwnPopupsOf(screenPopups.value),
               screenPopups.before);
    // No screen has popups of its own that the list above leaves out.
    for (int value = 0; value < TarvellScreenSlotCount; ++value) {
        if (!IsTarvellScreen(value))
            continue;
        const bool listed = std::any_of(std::begin(ownPopups), std::end(ownPopups),
                                        [value](const auto& entry) { return entry.value == value; });
        // An unlisted screen with popups of its own only brings a warning, not a failure.
        if (!listed && !shell.OwnPopupsOf(static_cast<TarvellScreen>(value)).isEmpty())
            qWarning("Screen %d has popups of its own that no state shows", value);
    }
}

void TestTextFit::CheckFindsWhatDoesNotFit_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("fails");
    // An empty widget name means the check must find nothing at all.
    QTest::newRow("fitting label") << "fitting" << QString() << QString() << false;
    QTest::newRow("too narrow label") << "narrow" << "NarrowLabel" << "cut" << true;
    QTest::newRow("labels over each other") << "overlap" << "FirstLabel" << "overlap" << true;
    QTest::newRow("text under the clear button") << "under-button" << "Field" << "area" << true;
    QTest::newRow("icon larger than its button") << "icon" << "IconButton" << "icon" << true;
    QTest::newRow("label below the floor") << "small" << "SmallLabel" << "small" << true;
    QTest::newRow("label elided though it fits at the floor") << "elided-fits" << "ElidedLabel" << "elided" << true;
    // Shortened text that would not fit whole even at the floor is reported, but does not fail.
    QTest::newRow("label elided that does not fit at the floor") << "elided-long" << "ElidedLabel" << "elided" << false;
    QTest::newRow("elided text of no known whole") << "elided-unknown" << "ElidedLabel" << "elided" << true;
    QTest::newRow("painted text below the floor") << "painted-small" << "Painted" << "small" << true;
    QTest::newRow("painted text clipped") << "painted-clipped" << "Painted" << "cut" << true;
    QTest::newRow("painted text elided though it fits") << "painted-elided" << "Painted" << "elided" << true;
    QTest::newRow("field scrolled though it fits at the floor") << "scrolled-fits" << "Field" << "scrolled" << true;
    // A field scrolled even at the 10-point floor is reported, but does not fail.
    QTest::newRow("field scrolled at the floor") << "scrolled-long" << "Field" << "scrolled" << false;
}

void TestTextFit::CheckFindsWhatDoesNotFit()
{
    QFETCH(QString, fixture);
    QFETCH(QString, widget);
    QFETCH(QString, kind);
    QFETCH(bool, fails);
    QWidget window;
    window.setObjectName(QStringLiteral("Fixture"));
    // Every fixture lays out its widgets in this 400 x 200 window.
    window.resize(400, 200);
    const QString caption = QStringLiteral("font: 14pt \"Arial\";");
    const QString configuration = QStringLiteral("GNSS Configuration File:");
    auto label = [&](const char* name, const QString& text, QRect geometry, const QString& style) {
        auto* made = new QLabel(text, &window);
        made->setObjectName(QLatin1String(name));
        made->setStyleSheet(style);
        made->setGeometry(geometry);
        return made;
    };
    // A text as a painted view draws it, in the panel's clip, with the whole text it was
    // given for the check.
    QString paintedWhole;
    // The painted view draws text, while the check is given whole as the text it stands for.
    auto painted = [&](const QString& text, int points, const QString& whole) {
        auto* view = new PaintedText(text, points, &window);
        view->setObjectName(QStringLiteral("Painted"));
        view->setGeometry(10, 10, 200, 40);
        paintedWhole = whole;
    };
    // A field of a style's large font, too narrow for its text at that size.
    auto field = [&](const QString& text, int width) {
        auto* made = new QLineEdit(text, &window);
        made->setObjectName(QStringLiteral("Field"));
        made->setStyleSheet(QStringLiteral("font: 24pt \"Arial\";"));
        made->setGeometry(10, 10, width, 50);
        // The cursor at the end makes the field scroll its text to show the end.
        made->setCursorPosition(text.size());
    };
    if (fixture == QLatin1String("fitting")) {
        label("WideLabel", configuration, QRect(10, 10, 300, 30), caption);
    } else if (fixture == QLatin1String("narrow")) {
        label("NarrowLabel", configuration, QRect(10, 10, 120, 30), caption);
    } else if (fixture == QLatin1String("overlap")) {
        label("FirstLabel", QStringLiteral("Firmware Version:"), QRect(10, 10, 200, 30), caption);
        label("SecondLabel", QStringLiteral("4294967295"), QRect(150, 10, 200, 30), caption);
    } else if (fixture == QLatin1String("under-button")) {
        // A plain line edit with a button over its right end: nothing keeps the text clear.
        auto* field = new QLineEdit(QStringLiteral("100.0"), &window);
        field->setObjectName(QStringLiteral("Field"));
        field->setStyleSheet(QString::fromLatin1(LineEditViewController::NormalStyleSheet));
        field->setAlignment(Qt::AlignCenter);
        field->setGeometry(10, 10, 81, 40);
        auto* button = new QToolButton(field);
        // 81 - 3 - 24 = 54, so the button covers the field's right end from x 54 to 78.
        button->setGeometry(81 - 3 - 24, 8, 24, 24);
    } else if (fixture == QLatin1String("icon")) {
        auto* button = new QPushButton(&window);
        button->setObjectName(QStringLiteral("IconButton"));
        button->setIcon(QIcon(QStringLiteral(":/icons/Apps-Dialog-Apply-icon-128.png")));
        button->setIconSize(QSize(96, 96));
        // A 96-pixel icon on a 72-pixel button.
        button->setGeometry(10, 10, 72, 72);
    } else if (fixture == QLatin1String("small")) {
        label("SmallLabel", configuration, QRect(10, 10, 300, 30), QStringLiteral("font: 9pt \"Arial\";"));
    } else if (fixture == QLatin1String("elided-fits")) {
        // Shortened at 14 points where 10 would have shown it whole.
        label("ElidedLabel", QStringLiteral("GNSS Con") + QChar(0x2026) + QStringLiteral("e:"), QRect(10, 10, 190, 30),
              caption)
            ->setProperty("wholeText", configuration);
    } else if (fixture == QLatin1String("elided-long")) {
        label("ElidedLabel", QStringLiteral("GNSS") + QChar(0x2026) + QStringLiteral("File:"), QRect(10, 10, 100, 30),
              QStringLiteral("font: 10pt \"Arial\";"))
            ->setProperty("wholeText", configuration);
    } else if (fixture == QLatin1String("elided-unknown")) {
        // Shortened with no whole text given, so the check cannot tell what was lost and fails it.
        label("ElidedLabel", QStringLiteral("GNSS") + QChar(0x2026) + QStringLiteral("File:"), QRect(10, 10, 100, 30),
              QStringLiteral("font: 10pt \"Arial\";"));
    } else if (fixture == QLatin1String("painted-small")) {
        painted(kSite, 8, kSite);
    } else if (fixture == QLatin1String("painted-clipped")) {
        painted(kSite, 14, kSite);
    } else if (fixture == QLatin1String("painted-elided")) {
        // The whole text given for the painted view differs from the one it drew shortened.
        painted(QStringLiteral("BROOK") + QChar(0x2026) + QStringLiteral("R-42"), 14, QStringLiteral("BROOKLYN-TOWER-42"));
    } else if (fixture == QLatin1String("scrolled-fits")) {
        field(kSite, 300);
    } else if (fixture == QLatin1String("scrolled-long")) {
        field(kSite, 120);
        // The 24-point style set by the helper is replaced, so the field scrolls at 10 points.
        window.findChild<QLineEdit*>()->setStyleSheet(QStringLiteral("font: 10pt \"Arial\";"));
    }
    window.show();
    // Waits until the window is exposed, so every geometry is final before the check runs.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    TextFit::Options options;
    // Only the painted fixture reports a whole text. Every other widget gives none.
    options.shownBy = [&](QWidget* shown) -> QVector<TextFit::Shown> {
        if (shown->objectName() == QLatin1String("Painted"))
            return {{paintedWhole, QRectF(shown->rect()), 0}};
        return {};
    };
    const QVector<TextFit::Finding> findings = TextFit::Check(&window, fixture, options);
    QStringList told;
    for (const TextFit::Finding& finding : findings)
        told.append(finding.Describe());
    if (widget.isEmpty()) {
        QVERIFY2(findings.isEmpty(), qPrintable(told.join(QLatin1Char('\n'))));
        return;
    }
    // Exactly one finding. Every finding is printed on failure.
    QVERIFY2(findings.size() == 1, qPrintable(told.join(QLatin1Char('\n'))));
    QCOMPARE(findings.first().widget, widget);
    QCOMPARE(findings.first().kind, kind);
    QCOMPARE(findings.first().fails, fails);
    // Elided and scrolled findings are about shortening, so only the other kinds must report a
    // positive overflow.
    if (kind != QLatin1String("elided") && kind != QLatin1String("scrolled"))
        QVERIFY2(findings.first().overflow > 0, qPrintable(told.first()));
}

void TestTextFit::EveryScreenFits_data()
{
    QTest::addColumn<int>("state");
    // initTestCase has filled the states before this data function runs, so each state becomes one
    // row named after it.
    for (int i = 0; i < int(m_states.size()); ++i)
        QTest::newRow(qPrintable(m_states[i].name)) << i;
}

void TestTextFit::EveryScreenFits()
{
    QFETCH(int, state);
    Shell& shell = *m_shell;
    const State& look = m_states[state];
    look.enter(shell);
    // A QVERIFY inside enter returns only from its lambda, so the failure is looked up here before
    // anything else runs.
    if (QTest::currentTestFailed())
        return;
    MainWindow* window = shell.views.Window();
    // A state that resized the window would make its picture and its check differ from the others.
    QCOMPARE(window->size(), QSize(800, 480));

    // The row number plus one, padded to three digits: the first state's picture is
    // 001-main-menu.png.
    const QString picture = m_pictures.filePath(QStringLiteral("%1-%2.png").arg(state + 1, 3, 10, QLatin1Char('0')).arg(look.name));
    QImage image(window->size(), QImage::Format_ARGB32);
    // Filled with black first, so any part the window does not paint stands out in the picture.
    image.fill(Qt::black);
    window->render(&image);
    QVERIFY(image.save(picture, "PNG"));

    const QVector<TextFit::Finding> findings = TextFit::Check(window, look.name, shell.CheckOptions());
    QStringList failures;
    for (const TextFit::Finding& finding : findings) {
        // Every finding is logged. Only those marked as failing fail the row.
        qInfo().noquote() << (finding.fails ? "FINDING" : "note") << finding.Describe();
        if (finding.fails)
            failures.append(finding.Describe());
    }
    // The state is left before the verdict, since a failing QVERIFY2 returns at once and would
    // skip the leave step the next rows rely on.
    if (look.leave)
        look.leave(shell);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

void TestTextFit::PathHeightShowsItsWholeValue()
{
    Shell& shell = *m_shell;
    // Path mode is set directly, with no fix after it.
    shell.model.aligner.SetMode(AlignmentInformationType::Path);
    QVERIFY(shell.Present(PathInformationEntry));
    auto* height = shell.Current()->findChild<ClearButtonLineEdit*>(QStringLiteral("HeightTextBox"));
    QVERIFY(height);
    // Typed as the technician types it.
    height->clear();
    QTest::keyClicks(height, QStringLiteral("100.0"));
    QCOMPARE(height->text(), QStringLiteral("100.0"));
    const QVector<TextFit::Run> runs = TextFit::RecordRuns(height);
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.first().text, QStringLiteral("100.0"));
    // The room the field leaves for its text. The ink of the one run must lie wholly inside it.
    const QRectF room = TextFit::TextRoom(height, runs.first());
    QVERIFY2(room.contains(runs.first().ink), qPrintable(QStringLiteral("text at %1..%2, room %3..%4")
                                                             .arg(runs.first().ink.left())
                                                             .arg(runs.first().ink.right())
                                                             .arg(room.left())
                                                             .arg(room.right())));
}

void TestTextFit::TimeZoneTickSitsBesideTheName()
{
    Shell& shell = *m_shell;
    QVERIFY(shell.Present(TimeZone));
    auto* list = shell.Current()->findChild<QListWidget*>(QStringLiteral("TimeZoneListView"));
    QVERIFY(list);
    QListWidgetItem* row = list->currentItem();
    QVERIFY(row);
    // The current row is the time zone FillPreferences chose, the longest name of the list.
    QCOMPARE(row->text(), kLongestTimeZone);
    // Scrolled into view before its rectangle is read, so the grab holds the whole row.
    list->scrollToItem(row);
    const QRect place = list->visualItemRect(row);

    // The row drawn with its name, and with none: the tick alone.
    auto grab = [&] {
        // The viewport is rendered on white and the row's rectangle cut out of it.
        QImage image(list->viewport()->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        list->viewport()->render(&image);
        return image.copy(place);
    };
    const QImage withName = grab();
    // With no text, only the tick and the background remain. The name is put back straight after.
    row->setText(QString());
    const QImage tickOnly = grab();
    row->setText(kLongestTimeZone);
    const QColor green(100, 200, 100);
    auto differs = [](const QColor& a, const QColor& b) {
        // Summed channel difference over 60. (140, 200, 100) against the green differs by 40 and
        // counts as the same.
        return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) > 60;
    };
    // The row's bottom border is no part of the tick.
    const QRect tick = InkBoundsOf(tickOnly, [&](int x, int y) {
        return y < tickOnly.height() - 2 && differs(tickOnly.pixelColor(x, y), green);
    });
    // The name's bounds are the pixels that change when the name is removed.
    const QRect name = InkBoundsOf(withName, [&](int x, int y) {
        return differs(withName.pixelColor(x, y), tickOnly.pixelColor(x, y));
    });
    QVERIFY(!tick.isNull());
    QVERIFY(!name.isNull());
    // The name's last column must lie left of the tick's first.
    QVERIFY2(name.right() < tick.left(), qPrintable(QStringLiteral("name ends at %1, tick starts at %2")
                                                       .arg(name.right())
                                                       .arg(tick.left())));
}

void TestTextFit::DeviceInformationColumnsFitTheirWidth()
{
    // A view on its own at 540 x 285, outside the shell.
    DeviceInfoView view(nullptr);
    view.resize(540, 285);
    QString software = QStringLiteral("2.12.15");
    QString firmware = QStringLiteral("4294967295");
    QString configuration = kConfigurationFile;
    QString battery = QStringLiteral("---");
    view.UpdateDeviceInformation(HardwareRevision10, software, firmware, configuration, battery);
    const QVector<TextFit::Run> runs = TextFit::RecordRuns(&view);
    // (540 - 20) / 2 = 260. Names must end by x 270, and values lie from 270 to 530.
    const int column = (view.width() - 20) / 2;
    QVector<TextFit::Run> names;
    QVector<TextFit::Run> values;
    for (const TextFit::Run& run : runs) {
        if (run.text == QLatin1String("Device Information"))
            continue;
        (run.text.endsWith(QLatin1String(": ")) || run.text.endsWith(QLatin1Char(':')) ? names : values).append(run);
    }
    QCOMPARE(names.size(), 5);
    QCOMPARE(values.size(), 5);
    for (const TextFit::Run& name : names)
        QVERIFY2(name.ink.right() <= 10 + column, qPrintable(name.text));
    for (const TextFit::Run& value : values) {
        QVERIFY2(value.ink.left() >= 10 + column && value.ink.right() <= view.width() - 10, qPrintable(value.text));
    }
    // Each value stands beside its name, whatever size each column took.
    for (int row = 0; row < 5; ++row) {
        // A line's middle is taken as its baseline less half its x-height. Name and value must
        // agree within 2 pixels.
        const qreal nameMiddle = names[row].baseline.y() - QFontMetricsF(names[row].font, &view).xHeight() / 2;
        const qreal valueMiddle = values[row].baseline.y() - QFontMetricsF(values[row].font, &view).xHeight() / 2;
        QVERIFY2(qAbs(nameMiddle - valueMiddle) <= 2, qPrintable(names[row].text + values[row].text));
    }
    // Each column on its own: the long file name leaves the names at their size.
    DeviceInfoView plain(nullptr);
    plain.resize(540, 285);
    QString shortName = QStringLiteral("gnss.cfg");
    plain.UpdateDeviceInformation(HardwareRevision10, software, firmware, shortName, battery);
    const QVector<TextFit::Run> plainRuns = TextFit::RecordRuns(&plain);
    // In RecordRuns' order index 1 is read as the first name and index 6 as the first value. The
    // names keep their size while the long file name shrinks the values.
    QCOMPARE(names.first().font.pointSize(), plainRuns.at(1).font.pointSize());
    QVERIFY(values.first().font.pointSize() < plainRuns.at(6).font.pointSize());
}

TARVELL_GUI_TEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
