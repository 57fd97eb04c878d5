// Joins the host session and the dialog layer, which sit side by side above
// platform/win and know nothing of each other: script lines addressed to
// dialogs reach the dialog driver, modeless dialogs take their scripted
// steps between prompts, and the host's resource switching becomes the
// dialog layer's current resource handle.
#pragma once

namespace zbridge
{
// Installs the links; called when the library loads, and safe to call again
// (programs call it so that the linker keeps the library).
void install();
} // namespace zbridge
