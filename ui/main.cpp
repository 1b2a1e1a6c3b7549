/*
 * Sets rounding, answers the command line, then opens the window and runs events.
 */
#include "Application.h"
#include "Startup.h"
#include "Unit1.h"

#include <cfenv>

int main(int argc, char* argv[])
{
    std::fesetround(FE_TONEAREST);
    AnswerHelpOrVersion(argc, argv);
    TApplication app(argc, argv);
    TForm1 Form1;
    Form1.show();
    return TApplication::exec();
}
