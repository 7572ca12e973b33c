// The Win32 pieces answer their prompts through the platform layer's one
// modal hook (ui/platform/modal_hook.h), shared with every backend.
#pragma once

#include "ui/platform/modal_hook.h"

namespace korimbe::win32ui {

using Prompt = plat::Prompt;
using ModalHook = plat::ModalHook;

}  // namespace korimbe::win32ui
