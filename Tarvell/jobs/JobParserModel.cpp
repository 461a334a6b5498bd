#include "JobParserModel.h"

void JobParserModel::Shutdown()
{
}
