#include "PathPreloadListViewController.h"

#include "ExceptionCodes.h"
#include "IAlignerModel.h"
#include "IApplicationModel.h"
#include "IBooleanSetting.h"
#include "IBuzzerDriver.h"
#include "INumericSetting.h"
#include "IPathPreloaderModel.h"
#include "IPreferencesModel.h"
#include "IViewManager.h"
#include "PathPreloadListItemDelegate.h"
#include "PreloadListRows.h"

#include <QDebug>
#include <QListWidget>
#include <QPushButton>

namespace
{
IPathPreloaderModel* RequiredModel(IPathPreloaderModel* model)
{
    if (!model)
        throw ExceptionCodeBadArgument;
    return model;
}
}

PathPreloadListViewController::PathPreloadListViewController(
    IPathPreloaderModel* model, IGeolocation* position, EnumeratedSetting<DistanceUnitsSetting>* units,
    QListWidget* list, QPushButton* accept, QPushButton* up, QPushButton* down)
    : ViewController(RequiredModel(model))
    , m_model(model)
    , m_position(position)
    , m_list(list)
    , m_acceptButton(accept)
    , m_upButton(up)
    , m_downButton(down)
    , m_delegate(nullptr)
{
    if (!position || !list || !accept || !up || !down) {
        Disconnect();
        throw ExceptionCodeBadArgument;
    }
    try {
        m_delegate = new PathPreloadListItemDelegate(m_model->PreloadedPaths(), units);
    } catch (ExceptionCodes) {
        Disconnect();
        throw;
    }
    m_delegate->setParent(m_list);
    m_list->setItemDelegate(m_delegate);
    PreloadListRows::PrepareList(m_list);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PathPreloadListViewController::SelectionChanged);
    connect(m_acceptButton, &QPushButton::clicked, this, &PathPreloadListViewController::AcceptButtonClicked);
    connect(m_upButton, &QPushButton::clicked, this, &PathPreloadListViewController::UpButtonClicked);
    connect(m_downButton, &QPushButton::clicked, this, &PathPreloadListViewController::DownButtonClicked);
    m_acceptButton->setEnabled(false);
}

PathPreloadListViewController::~PathPreloadListViewController()
{
    Disconnect();
}

void PathPreloadListViewController::Construct(IApplicationModel* applicationModel)
{
    if (applicationModel && applicationModel->GetBuzzerDriver()) {
        IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver();
        buzzer->RegisterValidWidget(m_list->viewport());
        buzzer->RegisterValidWidget(m_acceptButton);
        buzzer->RegisterValidWidget(m_upButton);
        buzzer->RegisterValidWidget(m_downButton);
    }
    m_applicationModel = applicationModel;
    UpdateView();
}

void PathPreloadListViewController::UpdateView()
{
    m_refreshPending = true;
}

void PathPreloadListViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    if (m_refreshPending)
        Rebuild();
}

void PathPreloadListViewController::Rebuild()
{
    m_list->clear();
    m_acceptButton->setEnabled(false);
    m_selected = nullptr;
    m_thresholdValid = false;
    m_threshold = -1.0;
    m_model->SortByDistance(m_position);
    for (IPreloadedPath* entry : *m_model->PreloadedPaths()) {
        IPathInformation* information = entry ? entry->PathInformation() : nullptr;
        PreloadListRows::AppendRow(m_list, information ? information->PathIdentifier() : QString());
    }
    m_list->update();
    m_refreshPending = false;
}

void PathPreloadListViewController::UpButtonClicked()
{
    PreloadListRows::PageUp(m_list);
}

void PathPreloadListViewController::DownButtonClicked()
{
    PreloadListRows::PageDown(m_list);
}

void PathPreloadListViewController::SelectionChanged(const QItemSelection& selected,
                                                     const QItemSelection& /*deselected*/)
{
    if (selected.indexes().isEmpty())
        return;
    const int row = selected.indexes().first().row();
    QVector<IPreloadedPath*>* entries = m_model->PreloadedPaths();
    if (row < 0 || row >= entries->size() || !entries->at(row))
        return;
    IPreloadedPath* entry = entries->at(row);
    m_acceptButton->setEnabled(true);
    m_selected = entry->PathInformation();
    bool valid = false;
    m_threshold = entry->PathLengthThreshold(&valid);
    m_thresholdValid = valid && m_threshold > 0.0;
}

void PathPreloadListViewController::AcceptButtonClicked()
{
    if (!m_applicationModel) {
        qDebug() << "Null application model in PathPreloadListViewController";
        return;
    }
    if (m_selected) {
        if (IAlignerModel* aligner = m_applicationModel->GetAlignerModel())
            aligner->SetPathInformation(m_selected);
        // A threshold from the office's row replaces the technician's own and switches the
        // path length check on; a row without one leaves both as they were.
        IPreferencesModel* preferences = m_applicationModel->GetPreferencesModel();
        if (m_thresholdValid && preferences) {
            if (INumericSetting* threshold = preferences->GetPathLengthThresholdSetting())
                threshold->SetValue(m_threshold);
            if (IBooleanSetting* enabled = preferences->GetPathLengthThresholdEnabledSetting())
                enabled->SetValue(true);
        }
    }
    if (IViewManager* viewManager = m_applicationModel->GetViewManager())
        viewManager->GoBackToPreviousScreen();
}
