#include "NoteManager.h"

void NoteManager::Shutdown()
{
}
