#include "ReceiverSimulator.h"

int main()
{
    return 0;
}
