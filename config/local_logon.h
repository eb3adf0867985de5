// The local logon: the person at the console names himself when the door
// runs without a BBS.
#pragma once

// Takes the node from a first parameter that is a positive number, asks for
// the name on the local screen and sets the local caller's fields.
void local_logon();
