#include "PdfReportGenerator.h"

#include "AntennaAlignmentPdfReportData.h"
#include "CRCValidator.h"
#include "PathAlignmentPdfReportData.h"
#include "ReportPdfFooterTableModel.h"

#include <podofo.h>

using namespace PoDoFo;

PdfReportGenerator::PdfReportGenerator()
    : crcValidator(std::make_unique<CRCValidator>(0x04C11DB7u))
{
}

PdfReportGenerator::~PdfReportGenerator() = default;

void PdfReportGenerator::Construct(IApplicationModel* model)
{
    applicationModel = model;
}

void PdfReportGenerator::Shutdown()
{
    applicationModel = nullptr;
}

bool PdfReportGenerator::GenerateSiteReport(AntennaAlignmentPdfReportData*, const QDir&, QString&)
{
    return false;
}

bool PdfReportGenerator::GeneratePathReport(PathAlignmentPdfReportData*, const QDir&, QString&)
{
    return false;
}
