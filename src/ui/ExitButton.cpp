/*
 * Ends the whole application as soon as the button is clicked.
 */
#include "ui/ExitButton.h"

#include "platform/app/Application.h"

namespace gr {

void ExitButton::Clicked() { Application::Quit(); }

}  // namespace gr
