// "TLoadConfig" (products 14 and 16): the kernel's configuration loader.
#pragma once

void CmdLoadConfig();
