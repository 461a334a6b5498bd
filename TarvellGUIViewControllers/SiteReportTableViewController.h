#pragma once

#include "IAnimationTimerRecipient.h"
#include "IConstructable.h"
#include "IModelObserver.h"
#include "ITableManager.h"

#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QSet>

class DismissiblePopupView;
class DismissiblePopupViewController;
class IAlignmentInformation;
class IApplicationModel;
class IReportMeasurementManager;
class QEvent;
class QLabel;
class QPushButton;
class SiteReportTableView;

// One stored measurement of the open report on the report table screen: the 4 x 7 table of
// target and measured values of a site or a path, the title with the measurement's place
// in the report, the screenshot thumbnail (a tap enlarges it and a second tap brings it
// back), the note behind the notes button and the two step buttons, which run the next-
// and previous-measurement commands. It reads the report measurement manager, which the
// screen subscribes it to, and changes no model itself.
class SiteReportTableViewController : public QObject,
                                      public IAnimationTimerRecipient,
                                      public IConstructable,
                                      public ITableManager,
                                      public IModelObserver
{
    Q_OBJECT

public:
    // None is owned. Records the thumbnail's rectangle as its normal one, turns the
    // previous button off and the next button on, and watches taps on the thumbnail.
    SiteReportTableViewController(QLabel* title, QLabel* thumbnail, QPushButton* next, QPushButton* previous,
                                  QPushButton* notes, DismissiblePopupView* notesPopup,
                                  SiteReportTableView* table);
    ~SiteReportTableViewController() override;

    // Keeps the model and makes the notes popup's controller; the step buttons and the
    // thumbnail give the valid tone.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    void ResetTableContents() override;
    void UpdateTableContents() override;
    void HoldMeasurementSteps() override;
    // Nothing: the table changes only with the report measurement manager.
    void AnimationTimerFired(unsigned int periodMilliseconds) override;
    // Another report, another measurement or a report read again: cells, title, buttons,
    // and the notes popup goes.
    void ModelDidChange(IObservableModel* model) override;

    // Made by Construct; null before.
    DismissiblePopupViewController* NotesViewController() const;

public slots:
    void UpButtonPressed();
    void DownButtonPressed();
    void NotesButtonPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    IReportMeasurementManager* Measurements() const;
    void UpdateSiteContents();
    void UpdatePathContents();
    void UpdateNotes(const QString& note);
    void LoadThumbnail(const QString& fileName, IAlignmentInformation* information);
    void ShowThumbnail();
    void ToggleThumbnailSize();
    void UpdateTitle();
    void UpdateButtonState();
    void UpdateTableGeometry();
    void ExecuteStep(int commandId);

    QLabel* m_title;
    QLabel* m_thumbnail;
    QPushButton* m_nextButton;
    QPushButton* m_previousButton;
    QPushButton* m_notesButton;
    DismissiblePopupView* m_notesPopup;
    SiteReportTableView* m_table;
    DismissiblePopupViewController* m_notesController = nullptr;
    IApplicationModel* m_applicationModel = nullptr;
    // The full-size screenshot last loaded, or the grey filler, scaled again whenever the
    // label changes size.
    QPixmap m_thumbnailImage;
    // The screenshots already logged as refused, each logged once.
    QSet<QString> m_refusedPictures;
    const QRect m_normalThumbnailRect;
    const QRect m_enlargedThumbnailRect{142, 45, 625, 435};
    bool m_enlarged = false;
    bool m_stepsHeld = false;
};
