// The one record of the run, shared by every module of the door. Its start
// values are those of the declaration; door_start sets the rest.
#include "doorcore/door_state.h"

DoorState door;
