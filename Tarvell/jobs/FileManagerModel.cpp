#include "FileManagerModel.h"

void FileManagerModel::Shutdown()
{
}
