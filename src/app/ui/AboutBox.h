#pragma once

// "О программе": the product, its version and web address in the program's message window.
void ShowAboutBox();
