/*
 * Fills a 4 by 7 table from the report measurement manager's current measurement. The report mode
 * chooses between site and path cells, and the application's report row formatter turns the values
 * into text. ModelDidChange and ResetTableContents both refresh the cells, title and step buttons.
 * Reset also releases held steps, sets the table's size and shrinks an enlarged thumbnail. Until
 * Construct supplies the application model, Measurements returns null, so refreshes leave the
 * cells and title as they are and turn both step buttons off.
 */
#include "SiteReportTableViewController.h"

#include "DismissiblePopupView.h"
#include "DismissiblePopupViewController.h"
#include "IAntennaAlignmentReportData.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "ICommand.h"
#include "ILogManager.h"
#include "IPathAlignmentReportData.h"
#include "IPathInformation.h"
#include "IPathManager.h"
#include "IReportMeasurementManager.h"
#include "IReportRowFormatter.h"
#include "ISiteInformation.h"
#include "LabelFit.h"
#include "PartitionFiles.h"
#include "SiteReportTableView.h"
#include "StorageLockGuard.h"
#include "TarvellCommand.h"

#include <QColor>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPushButton>

namespace
{
// Both update paths fill exactly this many cells: a heading row, a value row, a second heading row
// and a second value row.
constexpr int kRows = 4;
constexpr int kColumns = 7;
}

SiteReportTableViewController::SiteReportTableViewController(QLabel* title, QLabel* thumbnail, QPushButton* next,
                                                             QPushButton* previous, QPushButton* notes,
                                                             DismissiblePopupView* notesPopup,
                                                             SiteReportTableView* table)
    : QObject(nullptr)
    , m_title(title)
    , m_thumbnail(thumbnail)
    , m_nextButton(next)
    , m_previousButton(previous)
    , m_notesButton(notes)
    , m_notesPopup(notesPopup)
    , m_table(table)
    , m_normalThumbnailRect(thumbnail->geometry())
{
    // A starting state only; the first UpdateButtonState replaces it from the commands.
    m_nextButton->setEnabled(true);
    m_previousButton->setEnabled(false);
    // Presses on the thumbnail reach eventFilter, which toggles its size.
    m_thumbnail->installEventFilter(this);
    // Next is wired to UpButtonPressed and previous to DownButtonPressed. The pressed signal runs
    // the step on touch down, not on release.
    connect(m_nextButton, &QPushButton::pressed, this, &SiteReportTableViewController::UpButtonPressed);
    connect(m_previousButton, &QPushButton::pressed, this, &SiteReportTableViewController::DownButtonPressed);
    connect(m_notesButton, &QPushButton::pressed, this, &SiteReportTableViewController::NotesButtonPressed);
}

SiteReportTableViewController::~SiteReportTableViewController() = default;

void SiteReportTableViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    // Created on the first Construct only. Later calls reuse it and just pass it the new model.
    if (!m_notesController) {
        // A child of the controller, so that it goes with it.
        m_notesController = new DismissiblePopupViewController(m_notesPopup);
        m_notesController->setParent(this);
    }
    m_notesController->Construct(applicationModel);
    // Without a buzzer driver, the buttons and the thumbnail are simply not registered.
    if (applicationModel && applicationModel->GetBuzzerDriver()) {
        IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver();
        buzzer->RegisterValidWidget(m_nextButton);
        buzzer->RegisterValidWidget(m_previousButton);
        buzzer->RegisterValidWidget(m_thumbnail);
    }
}

void SiteReportTableViewController::Shutdown()
{
}

DismissiblePopupViewController* SiteReportTableViewController::NotesViewController() const
{
    return m_notesController;
}

void SiteReportTableViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
}

IReportMeasurementManager* SiteReportTableViewController::Measurements() const
{
    // Null until Construct has supplied a model, or if the model has no manager.
    return m_applicationModel ? m_applicationModel->GetReportMeasurementManager() : nullptr;
}

void SiteReportTableViewController::ModelDidChange(IObservableModel* /*model*/)
{
    // Cells first, then the title and buttons. The notes controller is then told to clear, so a
    // popup opened for the previous measurement does not stay up.
    UpdateTableContents();
    UpdateTitle();
    UpdateButtonState();
    if (m_notesController)
        m_notesController->ClearButtonClicked();
    m_table->update();
}

void SiteReportTableViewController::ResetTableContents()
{
    // Releasing the hold first lets UpdateButtonState follow the commands again.
    m_stepsHeld = false;
    UpdateButtonState();
    UpdateTitle();
    UpdateTableContents();
    UpdateTableGeometry();
    // Shrinking an enlarged thumbnail also shows the table, the title and both step buttons again.
    if (m_enlarged)
        ToggleThumbnailSize();
    m_table->update();
}

void SiteReportTableViewController::HoldMeasurementSteps()
{
    m_stepsHeld = true;
    // Turns both step buttons off. ExecuteStep refuses to run until ResetTableContents clears the
    // hold.
    UpdateButtonState();
}

void SiteReportTableViewController::UpdateTableContents()
{
    IReportMeasurementManager* measurements = Measurements();
    if (!measurements)
        return;
    // Any other report mode leaves the cells as they were.
    switch (measurements->CurrentReportMode()) {
    case ReportMode::Site:
        UpdateSiteContents();
        break;
    case ReportMode::Path:
        UpdatePathContents();
        break;
    default:
        break;
    }
}

void SiteReportTableViewController::UpdateSiteContents()
{
    IReportMeasurementManager* measurements = Measurements();
    IAntennaAlignmentReportData* measurement = measurements->CurrentSiteMeasurement();
    IReportRowFormatter* formatter = m_applicationModel->GetReportRowFormatter();
    // The mode is checked again here. A missing measurement, a mode mismatch or a missing
    // formatter leaves the previous cells, note and thumbnail in place.
    if (!measurement || measurements->CurrentReportMode() != ReportMode::Site || !formatter)
        return;
    const SiteReportRow row = formatter->FormatSiteRow(measurement);
    // Rows 0 and 2 are fixed headings, and rows 1 and 3 hold the formatter's text under them; cell
    // (1, 2), for example, is the target tilt.
    const QString cells[kRows][kColumns] = {
        {"Antenna", "Target Azimuth", "Target Tilt", "Target Roll", "Measured Azimuth", "Measured Tilt",
         "Measured Roll"},
        {row.Antenna(), row.TargetAzimuth(), row.TargetTilt(), row.TargetRoll(), row.MeasuredAzimuth(),
         row.MeasuredTilt(), row.MeasuredRoll()},
        {"Height", "Height Type", "Latitude", "Longitude", "Date", "Time", "Image Name"},
        {row.Height(), row.HeightType(), row.Latitude(), row.Longitude(), row.Date(), row.Time(), row.ImageName()}};
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            m_table->SetCellText(cells[r][c], r, c);
    UpdateNotes(measurement->Note());
    // The report directory for the thumbnail is found from the measurement's site information.
    LoadThumbnail(measurement->ScreenShotFilename(), measurement->SiteInformation());
}

void SiteReportTableViewController::UpdatePathContents()
{
    IReportMeasurementManager* measurements = Measurements();
    IPathAlignmentReportData* measurement = measurements->CurrentPathMeasurement();
    IReportRowFormatter* formatter = m_applicationModel->GetReportRowFormatter();
    if (!measurement || measurements->CurrentReportMode() != ReportMode::Path || !formatter)
        return;
    const PathReportRow row = formatter->FormatPathRow(measurement);
    // Compared with the site table, the first row drops the antenna and the roll columns and adds
    // the target latitude, longitude and height. The measured height takes the place of Height.
    const QString cells[kRows][kColumns] = {
        {"Target Latitude", "Target Longitude", "Target Height", "Target Azimuth", "Target Tilt",
         "Measured Azimuth", "Measured Tilt"},
        {row.TargetLatitude(), row.TargetLongitude(), row.TargetHeight(), row.TargetAzimuth(), row.TargetTilt(),
         row.MeasuredAzimuth(), row.MeasuredTilt()},
        {"Measured Height", "Height Type", "Latitude", "Longitude", "Date", "Time", "Image Name"},
        {row.MeasuredHeight(), row.HeightType(), row.MeasuredLatitude(), row.MeasuredLongitude(), row.Date(),
         row.Time(), row.ImageName()}};
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            m_table->SetCellText(cells[r][c], r, c);
    UpdateNotes(measurement->Note());
    LoadThumbnail(measurement->ScreenShotFilename(), measurement->PathInformation());
}

void SiteReportTableViewController::UpdateNotes(const QString& note)
{
    QString text = note;
    // Both of the popup's texts carry the note, so whichever one the popup shows is the note. An
    // empty note turns the notes button off.
    m_notesPopup->SetSuccessText(text);
    m_notesPopup->SetFailText(text);
    m_notesButton->setEnabled(!note.isEmpty());
}

void SiteReportTableViewController::LoadThumbnail(const QString& fileName, IAlignmentInformation* information)
{
    // Without a path manager, or while the storage lock cannot be taken, the label keeps its
    // current pixmap.
    IPathManager* paths = m_applicationModel->GetPathManager();
    if (!paths)
        return;
    // While the partition is shared over USB the label keeps what it shows.
    StorageLockGuard lock(paths);
    if (!lock)
        return;
    const QString path = paths->GetReportDirectory(information, true).filePath(fileName);
    // Decoded into an image, not a pixmap: a pixmap read from a file also stays in the
    // application's pixmap cache, up to 10 MB of screenshots of 1.5 MB each as the
    // measurements are stepped through, none of them asked for again. Only a picture that
    // the PDF would take is decoded: within the partition's bounds in bytes and in the
    // size its header declares (a few bytes can declare a picture of gigabytes), and a
    // JPEG or PNG as its name says.
    QImage image;
    // An empty file name counts as missing without touching the partition.
    const PartitionFiles::PictureResult read = fileName.isEmpty()
                                                   ? PartitionFiles::PictureResult::Missing
                                                   : PartitionFiles::LoadPicture(path, nullptr, nullptr, &image);
    // An unreadable or oversized file is shown like a missing one, never as an empty
    // label; so is a link at the screenshot's name, whatever it points to. A picture that
    // stands there and is refused is logged, once.
    if (read == PartitionFiles::PictureResult::Read) {
        m_thumbnailImage = QPixmap::fromImage(std::move(image));
    } else {
        // Missing files and entries that are not regular files are expected and are not logged.
        // Any other refusal is logged the first time for its path, since the set lives as long as
        // the controller.
        if (read != PartitionFiles::PictureResult::Missing && read != PartitionFiles::PictureResult::NotRegular &&
            !m_refusedPictures.contains(path)) {
            m_refusedPictures.insert(path);
            if (ILogManager* log = m_applicationModel->GetLogManager())
                log->LogError(QStringLiteral("Screenshot %1 %2; its thumbnail is grey")
                                  .arg(path, PartitionFiles::Describe(read)),
                              "sitereporttableviewcontroller", __LINE__);
        }
        // The filler takes the label's current size; ShowThumbnail rescales it in any case.
        QPixmap filler(m_thumbnail->size());
        filler.fill(QColor(QStringLiteral("gray")));
        m_thumbnailImage = filler;
    }
    ShowThumbnail();
}

void SiteReportTableViewController::ShowThumbnail()
{
    // Before the first load nothing is set, and the label keeps whatever it already shows.
    if (m_thumbnailImage.isNull())
        return;
    // The picture is stretched to fill the label exactly, even when that distorts it. Fast
    // transformation trades smoothness for speed.
    m_thumbnail->setPixmap(
        m_thumbnailImage.scaled(m_thumbnail->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void SiteReportTableViewController::ToggleThumbnailSize()
{
    // Enlarging hides the table, both step buttons and the title so that the thumbnail can cover
    // them; the notes button stays visible.
    const bool enlarge = !m_enlarged;
    m_table->setVisible(!enlarge);
    m_nextButton->setVisible(!enlarge);
    m_previousButton->setVisible(!enlarge);
    m_title->setVisible(!enlarge);
    // The normal rectangle is the label's geometry as captured at construction.
    m_thumbnail->setGeometry(enlarge ? m_enlargedThumbnailRect : m_normalThumbnailRect);
    m_enlarged = enlarge;
    // The pixmap is scaled again, since the label's pixmap was scaled for the old size.
    ShowThumbnail();
}

void SiteReportTableViewController::UpdateTitle()
{
    if (IReportMeasurementManager* measurements = Measurements()) {
        m_title->setText(measurements->MeasurementTitle());
        // Identifiers of the full length shrink the centred title, and beyond the width
        // floor keep their beginnings and ends rather than being cut at both edges.
        FitLabelText(m_title);
    }
}

void SiteReportTableViewController::UpdateButtonState()
{
    IReportMeasurementManager* measurements = Measurements();
    // Held steps, no manager, or a report without measurements turn both buttons off.
    if (m_stepsHeld || !measurements || measurements->MeasurementCount() < 1) {
        m_previousButton->setEnabled(false);
        m_nextButton->setEnabled(false);
        return;
    }
    ICommand* previous = m_applicationModel->GetCommand(GoToPreviousMeasurement);
    ICommand* next = m_applicationModel->GetCommand(GoToNextMeasurement);
    // Otherwise each button follows its own command's enabled state, and a missing command counts
    // as disabled.
    m_previousButton->setEnabled(previous && previous->IsEnabled());
    m_nextButton->setEnabled(next && next->IsEnabled());
}

void SiteReportTableViewController::UpdateTableGeometry()
{
    // The row and column counts are set even without a manager. The fixed geometry is applied only
    // in site or path mode.
    m_table->SetRowCount(kRows);
    m_table->SetColumnCount(kColumns);
    IReportMeasurementManager* measurements = Measurements();
    if (!measurements)
        return;
    const ReportMode mode = measurements->CurrentReportMode();
    if (mode == ReportMode::Site || mode == ReportMode::Path)
        m_table->setGeometry(119, 112, 672, 200);
}

void SiteReportTableViewController::ExecuteStep(int commandId)
{
    // Guards the buttons' slots: a press while steps are held, or before Construct, does nothing.
    // A missing or disabled command is skipped as well.
    if (m_stepsHeld || !m_applicationModel)
        return;
    ICommand* command = m_applicationModel->GetCommand(commandId);
    if (command && command->IsEnabled())
        command->Execute();
}

void SiteReportTableViewController::UpButtonPressed()
{
    ExecuteStep(GoToNextMeasurement);
}

void SiteReportTableViewController::DownButtonPressed()
{
    ExecuteStep(GoToPreviousMeasurement);
}

void SiteReportTableViewController::NotesButtonPressed()
{
    if (m_notesController)
        m_notesController->DisplayView();
}

bool SiteReportTableViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Returns false so the press still reaches the label itself after the toggle.
    if (watched == m_thumbnail && event->type() == QEvent::MouseButtonPress)
        ToggleThumbnailSize();
    return false;
}
