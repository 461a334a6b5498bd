#include "SitePreloadListViewController.h"

#include "ExceptionCodes.h"
#include "IAlignerModel.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "ISitePreloaderModel.h"
#include "IViewManager.h"
#include "PreloadListRows.h"
#include "SitePreloadListItemDelegate.h"

#include <QDebug>
#include <QListWidget>
#include <QPushButton>

namespace
{
ISitePreloaderModel* RequiredModel(ISitePreloaderModel* model)
{
    if (!model)
        throw ExceptionCodeBadArgument;
    return model;
}
}

SitePreloadListViewController::SitePreloadListViewController(
    ISitePreloaderModel* model, IGeolocation* position, EnumeratedSetting<DistanceUnitsSetting>* units,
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
        m_delegate = new SitePreloadListItemDelegate(m_model->PreloadedSites(), units);
    } catch (ExceptionCodes) {
        Disconnect();
        throw;
    }
    m_delegate->setParent(m_list);
    m_list->setItemDelegate(m_delegate);
    PreloadListRows::PrepareList(m_list);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SitePreloadListViewController::SelectionChanged);
    connect(m_acceptButton, &QPushButton::clicked, this, &SitePreloadListViewController::AcceptButtonClicked);
    connect(m_upButton, &QPushButton::clicked, this, &SitePreloadListViewController::UpButtonClicked);
    connect(m_downButton, &QPushButton::clicked, this, &SitePreloadListViewController::DownButtonClicked);
    m_acceptButton->setEnabled(false);
}

SitePreloadListViewController::~SitePreloadListViewController()
{
    Disconnect();
}

void SitePreloadListViewController::Construct(IApplicationModel* applicationModel)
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

void SitePreloadListViewController::UpdateView()
{
    m_refreshPending = true;
}

void SitePreloadListViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    if (m_refreshPending)
        Rebuild();
}

void SitePreloadListViewController::Rebuild()
{
    m_list->clear();
    m_acceptButton->setEnabled(false);
    m_selected = nullptr;
    m_model->SortByDistance(m_position);
    for (IPreloadedSite* entry : *m_model->PreloadedSites()) {
        ISiteInformation* information = entry ? entry->SiteInformation() : nullptr;
        PreloadListRows::AppendRow(m_list, information ? information->SiteIdentifier() : QString());
    }
    m_list->update();
    m_refreshPending = false;
}

void SitePreloadListViewController::UpButtonClicked()
{
    PreloadListRows::PageUp(m_list);
}

void SitePreloadListViewController::DownButtonClicked()
{
    PreloadListRows::PageDown(m_list);
}

void SitePreloadListViewController::SelectionChanged(const QItemSelection& selected,
                                                     const QItemSelection& /*deselected*/)
{
    if (selected.indexes().isEmpty())
        return;
    const int row = selected.indexes().first().row();
    QVector<IPreloadedSite*>* entries = m_model->PreloadedSites();
    if (row < 0 || row >= entries->size() || !entries->at(row))
        return;
    m_acceptButton->setEnabled(true);
    m_selected = entries->at(row)->SiteInformation();
}

void SitePreloadListViewController::AcceptButtonClicked()
{
    if (!m_applicationModel) {
        qDebug() << "Null application model in SitePreloadListViewController";
        return;
    }
    if (m_selected) {
        if (IAlignerModel* aligner = m_applicationModel->GetAlignerModel())
            aligner->SetSiteInformation(m_selected);
    }
    if (IViewManager* viewManager = m_applicationModel->GetViewManager())
        viewManager->GoBackToPreviousScreen();
}
