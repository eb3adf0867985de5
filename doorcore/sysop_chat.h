// The sysop's chat with the caller in the lower rows, and the eject message.
#pragma once

void sysop_chat();
void sysop_eject();
