// Joins the host session and the dialog layer, which sit side by side above
// platform/win and know nothing of each other: script lines addressed to
// dialogs are read by the dialog driver and taken, in their turn, by the
// modal dialog they name when it opens or by the shown modeless dialog or
// docking bar they name (at a prompt and between commands); modeless
// dialogs take their queued steps between prompts, and the host's resource
// switching becomes the dialog layer's current resource handle.
#pragma once

namespace zbridge
{
// Installs the links; called when the library loads, and safe to call again
// (programs call it so that the linker keeps the library).
void install();
} // namespace zbridge
