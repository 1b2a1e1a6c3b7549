// A UI Automation client, as Narrator and NVDA are one, for the test of the
// Windows program under Wine (uia_test.sh): it reads the window in front,
// titled Lottopreis, through IUIAutomation, prints its tree and checks every
// element's name and control type in the order of the screen, then types as
// a user would (SendInput) and checks the focus events and the error box.
// What this UI Automation cannot tell (Wine's has no control patterns), it
// says it cannot check; where it can invoke the link, it prints "invoked:
// Label11". It ends with 0 when every check passed.
// Usage: uia_client.exe
#include <initguid.h>

#include <uiautomation.h>
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

// Converts in two calls: the first, with no buffer, returns the byte count, the second fills the
// string. The length is passed explicitly, so no terminator is counted or written. A ü is one wide
// character and two bytes; empty text gives size 0 and an empty string.
std::string utf8(const std::wstring& text)
{
    const int size
        = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

// Each line is flushed at once, so a run that stops halfway still leaves everything printed up to
// that point, in order.
void print(const std::wstring& line)
{
    std::printf("%s\n", utf8(line).c_str());
    std::fflush(stdout);
}

// The prefix and eight digits take 10 characters plus the terminator, so 16 are enough.
// E_NOINTERFACE, for one, reads 0x80004002.
std::wstring hex(HRESULT result)
{
    wchar_t code[16];
    std::swprintf(code, 16, L"0x%08lx", static_cast<unsigned long>(result));
    return code;
}

// The checks' results, a line each.
class Report {
public:
    // A failed check is printed and counted but does not stop the run, so one run shows every
    // failure it meets.
    void check(bool passed, const std::wstring& what)
    {
        print((passed ? L"ok: " : L"FAIL: ") + what);
        if (!passed)
            ++failures_;
    }
    // Leaves failures_ alone: a pattern that this UI Automation lacks does not make the test fail.
    void cannotCheck(const std::wstring& what, HRESULT result)
    {
        print(L"cannot check: " + what + L" (" + hex(result) + L")");
    }
    bool passed() const { return failures_ == 0; }

private:
    int failures_ = 0;
};

// An interface pointer that releases what it holds.
template <typename Interface> class Com {
public:
    Com() = default;
    // Two copies would each call Release on the same reference, so copying is ruled out.
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com()
    {
        if (pointer_)
            pointer_->Release();
    }
    // For the out parameters of COM calls, which store a reference that this object then owns. It
    // does not release a pointer already held, so call it on an empty Com only.
    Interface** put() { return &pointer_; }
    // Does not test for null; the caller checks the result of the call that filled the pointer
    // first.
    Interface* operator->() const { return pointer_; }
    Interface* get() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }

private:
    Interface* pointer_ = nullptr;
};

// A copy of an element's properties as they were when read. It holds no COM reference, so it can
// be queued between threads and outlive the element.
struct Element {
    std::wstring name;
    long controlType = 0;
    std::wstring automationId;
    bool focusable = false;
};

// Gives an empty string when the call fails or the value is no string, so callers cannot tell a
// missing property from an empty one.
std::wstring stringProperty(IUIAutomationElement* element, PROPERTYID property)
{
    // VariantInit marks the value empty, which keeps VariantClear valid even when the property
    // call fails and writes nothing.
    VARIANT value;
    VariantInit(&value);
    std::wstring text;
    if (SUCCEEDED(element->GetCurrentPropertyValueEx(property, FALSE, &value)) && value.vt == VT_BSTR)
        text.assign(value.bstrVal, SysStringLen(value.bstrVal));
    // Frees the BSTR inside the value, so it has to come after the text is copied out.
    VariantClear(&value);
    return text;
}

// Gives 0 on failure or for another value type. The control type ids start at 50000, so 0 matches
// none of them.
long longProperty(IUIAutomationElement* element, PROPERTYID property)
{
    VARIANT value;
    VariantInit(&value);
    long number = 0;
    if (SUCCEEDED(element->GetCurrentPropertyValueEx(property, FALSE, &value)) && value.vt == VT_I4)
        number = value.lVal;
    VariantClear(&value);
    return number;
}

bool boolProperty(IUIAutomationElement* element, PROPERTYID property)
{
    VARIANT value;
    VariantInit(&value);
    // VARIANT_TRUE is -1, not 1, hence the comparison with the constant. A failed call or another
    // value type counts as false.
    const bool yes = SUCCEEDED(element->GetCurrentPropertyValueEx(property, FALSE, &value))
        && value.vt == VT_BOOL && value.boolVal == VARIANT_TRUE;
    VariantClear(&value);
    return yes;
}

// The values are given by position, so their order has to follow the fields of Element. Each
// property is a separate call that reads the current state, not a cached one.
Element describe(IUIAutomationElement* element)
{
    return {stringProperty(element, UIA_NamePropertyId), longProperty(element, UIA_ControlTypePropertyId),
            stringProperty(element, UIA_AutomationIdPropertyId),
            boolProperty(element, UIA_IsKeyboardFocusablePropertyId)};
}

// A type outside the list comes out as its number, so an unexpected element still shows in the
// printed tree and in a failed check.
std::wstring controlTypeName(long type)
{
    switch (type) {
    case UIA_WindowControlTypeId:
        return L"Window";
    case UIA_TextControlTypeId:
        return L"Text";
    case UIA_EditControlTypeId:
        return L"Edit";
    case UIA_GroupControlTypeId:
        return L"Group";
    case UIA_RadioButtonControlTypeId:
        return L"RadioButton";
    case UIA_ButtonControlTypeId:
        return L"Button";
    case UIA_HyperlinkControlTypeId:
        return L"Hyperlink";
    case UIA_ImageControlTypeId:
        return L"Image";
    default:
        return std::to_wstring(type);
    }
}

// The object name a Qt element's automation id ends in: Qt joins the names
// of the object and its parents with full stops.
std::wstring objectName(const std::wstring& automationId)
{
    // For "Form1.RadioGroup1.RadioButton1" the last stop is at index 17, and the rest from 18 on
    // is "RadioButton1". An id without a stop is returned whole.
    const std::size_t dot = automationId.rfind(L'.');
    return dot == std::wstring::npos ? automationId : automationId.substr(dot + 1);
}

// Gives, for example: RadioButton "1 Woche (1 Ziehung)" followed by the full automation id, not
// just its last part.
std::wstring line(const Element& element)
{
    return controlTypeName(element.controlType) + L" \"" + element.name + L"\" " + element.automationId;
}

// The tree below element in UI Automation's raw view, depth first, printed as
// it is read.
void walk(IUIAutomationTreeWalker* walker, IUIAutomationElement* element, int depth,
          std::vector<Element>& seen, std::vector<int>& depths)
{
    const Element described = describe(element);
    print(std::wstring(std::size_t(depth) * 2, L' ') + line(described));
    // seen and depths grow together, so the same index in both means the same element. An element
    // goes in before its children, which gives the order designedWindow() is written in.
    seen.push_back(described);
    depths.push_back(depth);
    // Starts as null so that a failed call ends the loop just as an element without children does.
    IUIAutomationElement* child = nullptr;
    walker->GetFirstChildElement(element, &child);
    while (child) {
        walk(walker, child, depth + 1, seen, depths);
        IUIAutomationElement* next = nullptr;
        walker->GetNextSiblingElement(child, &next);
        // The walker hands over a reference with each child. It is given back only after the
        // subtree is walked and the next sibling, which is found from this child, has been
        // fetched. The element passed in stays the caller's.
        child->Release();
        child = next;
    }
}

// The focus events UI Automation delivers, on a thread of its own.
class FocusEvents : public IUIAutomationFocusChangedEventHandler {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == IID_IUIAutomationFocusChangedEventHandler) {
            *object = static_cast<IUIAutomationFocusChangedEventHandler*>(this);
            // The pointer handed out carries a reference of its own, which the receiver gives back
            // with Release.
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Interlocked, because UI Automation may count references from threads of its own while the
    // main thread runs.
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&references_)); }
    // Unlike the usual COM object, this one does not delete itself at zero: it lives on main's
    // stack, and its scope there ends its life.
    ULONG STDMETHODCALLTYPE Release() override { return ULONG(InterlockedDecrement(&references_)); }

    HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(IUIAutomationElement* sender) override
    {
        // The properties are read before the lock is taken, since these calls go to another
        // process and can be slow; the mutex is held only for the push. The sender belongs to the
        // caller and is not released here.
        Element element = describe(sender);
        const std::lock_guard lock(mutex_);
        events_.push_back(std::move(element));
        arrived_.notify_all();
        return S_OK;
    }

    // The next event that moves the focus, or none within ten seconds. An
    // event for the element that has the focus already, as Qt raises when
    // a window is activated, tells nothing new.
    std::optional<Element> next()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            // The condition is tested before waiting, so an event that arrived before this call is
            // returned at once. The lock is let go during the wait, which lets the handler push.
            if (!arrived_.wait_for(lock, std::chrono::seconds(10), [this] { return !events_.empty(); }))
                return std::nullopt;
            Element element = events_.front();
            events_.pop_front();
            // focused_ starts out empty, so the first event with an id or a name gets through. If
            // RadioButton1 is reported twice in a row, the second event is dropped and the loop
            // waits for another.
            if (element.automationId != focused_.automationId || element.name != focused_.name) {
                focused_ = element;
                return element;
            }
        }
    }

private:
    Element focused_;
    LONG references_ = 1; // the client's own, on the stack
    std::mutex mutex_;
    std::condition_variable arrived_;
    // A queue, not a single slot: one key press can bring several events, and they are to be read
    // in the order they came.
    std::deque<Element> events_;
};

// Sends to whatever window has the keyboard focus, so the program has to be in front. Pass
// extended for the arrow keys; without the flag they stand for those of the numeric keypad.
void press(WORD key, bool extended = false)
{
    INPUT inputs[2] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.dwFlags = extended ? KEYEVENTF_EXTENDEDKEY : 0;
    }
    // The second input is the same key going up. Both go in one SendInput call, so no other input
    // can come between them.
    inputs[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
}

// The program's top-level window titled Lottopreis other than except, within
// ten seconds.
HWND windowTitledLottopreis(HWND except)
{
    // 200 rounds with a pause of 50 ms make the ten seconds.
    for (int k = 0; k < 200; ++k) {
        HWND found = nullptr;
        // Passing the last window found continues the search behind it; starting each round from
        // null looks at all top-level windows again. Without this, the excepted window could hide
        // another one with the same title.
        while ((found = FindWindowExW(nullptr, found, nullptr, L"Lottopreis"))) {
            if (found != except && IsWindowVisible(found))
                return found;
        }
        Sleep(50);
    }
    return nullptr;
}

// One expected element. Its object is only the last part of the automation id, as objectName()
// returns it.
struct Designed {
    int depth;
    long controlType;
    std::wstring name;
    const wchar_t* object;
};

// The window as the design has it, in the order of the screen.
std::vector<Designed> designedWindow()
{
    // The spaces are part of the label's name and compared exactly: prize(2, 17, L"3") is "2
    // Richtige:", 17 spaces, then "3 Olva".
    const auto prize = [](int correct, int spaces, const wchar_t* amount) {
        return std::to_wstring(correct) + L" Richtige:" + std::wstring(std::size_t(spaces), L' ') + amount
            + L" Olva";
    };
    // Parents come before their children, each with its depth below the window, just as walk()
    // records them. Moving a row changes what is expected: the comparison goes by position, not by
    // object name.
    return {
        {0, UIA_WindowControlTypeId, L"Lottopreis", L"Form1"},
        {1, UIA_TextControlTypeId, L"Anzahl der Tipps:", L"Label1"},
        {1, UIA_EditControlTypeId, L"Anzahl der Tipps", L"Edit1"},
        {1, UIA_GroupControlTypeId, L"Gültigkeitsdauer", L"RadioGroup1"},
        {2, UIA_RadioButtonControlTypeId, L"1 Woche (1 Ziehung)", L"RadioButton1"},
        {2, UIA_RadioButtonControlTypeId, L"2 Wochen (2 Ziehungen)", L"RadioButton2"},
        {2, UIA_RadioButtonControlTypeId, L"4 Wochen (4 Ziehungen)", L"RadioButton3"},
        {2, UIA_RadioButtonControlTypeId, L"2 Monate (9 Ziehungen)", L"RadioButton4"},
        {2, UIA_RadioButtonControlTypeId, L"3 Monate (14 Ziehungen)", L"RadioButton5"},
        {2, UIA_RadioButtonControlTypeId, L"4 Monate (19 Ziehungen)", L"RadioButton6"},
        {2, UIA_RadioButtonControlTypeId, L"5 Monate (23 Ziehungen)", L"RadioButton7"},
        {2, UIA_RadioButtonControlTypeId, L"6 Monate (28 Ziehungen)", L"RadioButton8"},
        {1, UIA_ButtonControlTypeId, L"Preis errechnen", L"Button1"},
        {1, UIA_EditControlTypeId, L"Preis in Olva", L"Edit2"},
        {1, UIA_TextControlTypeId, L"Olva", L"Label2"},
        {1, UIA_GroupControlTypeId, L"Hinweise", L"GroupBox1"},
        {2, UIA_TextControlTypeId,
         L"Bitte überweisen Sie den unten angegebenen Preis für die gewählte Losgültigkeitskombination "
         L"an das Konto 1066 der Bank Olvenischer Republiken. Vermerken Sie bitte bei Abgabe des Tipps "
         L"dessen Gültigkeit.",
         L"Label4"},
        {1, UIA_GroupControlTypeId, L"Gewinne", L"GroupBox2"},
        {2, UIA_TextControlTypeId, prize(2, 17, L"3"), L"Label5"},
        {2, UIA_TextControlTypeId, prize(3, 15, L"15"), L"Label6"},
        {2, UIA_TextControlTypeId, prize(4, 13, L"300"), L"Label7"},
        {2, UIA_TextControlTypeId, prize(5, 8, L"15 000"), L"Label8"},
        {2, UIA_TextControlTypeId, prize(6, 3, L"3 000 000"), L"Label3"},
        {1, UIA_GroupControlTypeId, L"Copyrights", L"GroupBox3"},
        {2, UIA_TextControlTypeId, L"Preis- und Gewinnsystem: Olvenische Staatslotterien", L"Label9"},
        {2, UIA_TextControlTypeId, L"Software:", L"Label10"},
        {2, UIA_HyperlinkControlTypeId, L"Valdrop", L"Label11"},
    };
}

// Compares the two lists index by index. One missing or additional element shifts all that follow,
// so a single change in the tree can fail many checks; the first failing line is the one to look
// at.
void checkWindow(Report& report, const std::vector<Element>& seen, const std::vector<int>& depths)
{
    const std::vector<Designed> designed = designedWindow();
    report.check(seen.size() == designed.size(),
                 L"the window holds " + std::to_wstring(designed.size()) + L" elements ("
                     + std::to_wstring(seen.size()) + L" found)");
    // Stops at the shorter list; a difference in length has already been reported above. The
    // printed number is k + 1, so the window itself is element 1.
    for (std::size_t k = 0; k < designed.size() && k < seen.size(); ++k) {
        const Designed& d = designed[k];
        const Element& e = seen[k];
        report.check(depths[k] == d.depth && e.controlType == d.controlType && e.name == d.name
                         && objectName(e.automationId) == d.object,
                     L"element " + std::to_wstring(k + 1) + L" is " + d.object + L", "
                         + controlTypeName(d.controlType) + L" \"" + d.name + L"\" at depth "
                         + std::to_wstring(d.depth));
        // The design gives the link no place in the tab order.
        if (d.controlType == UIA_HyperlinkControlTypeId)
            report.check(!e.focusable, L"the link is no focus stop");
    }
}

// What patterns tell, where this UI Automation has them: the values, the
// checked option and the link's Invoke.
void checkPatterns(Report& report, IUIAutomationElement* window, IUIAutomationTreeWalker* walker)
{
    // The window's elements by object name, found by walking it again.
    std::vector<IUIAutomationElement*> all;
    std::vector<IUIAutomationElement*> pending{window};
    // The window is borrowed from the caller. This extra reference lets the loop at the end
    // release it like the elements the walker returned.
    window->AddRef();
    while (!pending.empty()) {
        // Taken from the back, so the order differs from that of walk(). That does not matter
        // here, as elements are looked up by name.
        IUIAutomationElement* element = pending.back();
        pending.pop_back();
        all.push_back(element);
        IUIAutomationElement* child = nullptr;
        walker->GetFirstChildElement(element, &child);
        while (child) {
            // The child's reference moves into pending and later into all, so it is not released
            // here, as walk() would do.
            pending.push_back(child);
            IUIAutomationElement* next = nullptr;
            walker->GetNextSiblingElement(child, &next);
            child = next;
        }
    }
    // Returns a borrowed pointer, good until the releases at the end of this function, or null
    // when no element has that name. It asks each element for its id again on every call.
    const auto find = [&all](const wchar_t* name) -> IUIAutomationElement* {
        for (IUIAutomationElement* element : all) {
            if (objectName(stringProperty(element, UIA_AutomationIdPropertyId)) == name)
                return element;
        }
        return nullptr;
    };

    // When the element is absent the block is skipped without a message, because checkWindow() has
    // already failed for it.
    if (IUIAutomationElement* edit = find(L"Edit1")) {
        Com<IUIAutomationValuePattern> value;
        const HRESULT result = edit->GetCurrentPatternAs(UIA_ValuePatternId, IID_IUIAutomationValuePattern,
                                                         reinterpret_cast<void**>(value.put()));
        BSTR text = nullptr;
        // The pointer is tested too, not only the result, because a call can report success and
        // still give no pattern.
        if (value && SUCCEEDED(value->get_CurrentValue(&text))) {
            report.check(std::wstring(text, SysStringLen(text)) == L"1", L"Edit1's value is 1");
            // get_CurrentValue hands over the BSTR, so it is freed here once the text has been
            // compared.
            SysFreeString(text);
        } else {
            report.cannotCheck(L"the values of Edit1 and Edit2 (Value pattern)", result);
        }
    }
    if (IUIAutomationElement* option = find(L"RadioButton1")) {
        Com<IUIAutomationSelectionItemPattern> item;
        const HRESULT result
            = option->GetCurrentPatternAs(UIA_SelectionItemPatternId, IID_IUIAutomationSelectionItemPattern,
                                          reinterpret_cast<void**>(item.put()));
        BOOL selected = FALSE;
        if (item && SUCCEEDED(item->get_CurrentIsSelected(&selected)))
            report.check(selected == TRUE, L"RadioButton1 is the checked option");
        else
            report.cannotCheck(L"which option is checked (SelectionItem pattern)", result);
    }
    if (IUIAutomationElement* link = find(L"Label11")) {
        Com<IUIAutomationInvokePattern> invoke;
        const HRESULT result = link->GetCurrentPatternAs(UIA_InvokePatternId, IID_IUIAutomationInvokePattern,
                                                         reinterpret_cast<void**>(invoke.put()));
        // This one acts on the program, where the two patterns above only read: the link is really
        // invoked. The printed line is what tells the script so.
        if (invoke && SUCCEEDED(invoke->Invoke()))
            print(L"invoked: Label11");
        else
            report.cannotCheck(L"the link's Invoke (Invoke pattern)", result);
    }
    // Gives back the reference of every element collected, the added one of the window included.
    // The patterns were released earlier, at the end of their blocks.
    for (IUIAutomationElement* element : all)
        element->Release();
}

// Sends a key and checks the focus event it brings.
void expectFocus(Report& report, FocusEvents& events, const wchar_t* key, WORD virtualKey, bool extended,
                 const wchar_t* object, const std::wstring& name)
{
    // The next event in the queue is taken as the answer to this key, so the events of earlier
    // keys have to be used up before the call.
    press(virtualKey, extended);
    const std::optional<Element> event = events.next();
    if (!event) {
        // A missing event costs a wait of ten seconds and one failure, then the run goes on with
        // the next key.
        report.check(false, std::wstring(key) + L": a focus event for " + object);
        return;
    }
    // Printed before the check, so that a failure shows where the focus went instead.
    print(std::wstring(L"focus after ") + key + L": " + line(*event));
    report.check(objectName(event->automationId) == object && event->name == name,
                 std::wstring(key) + L" moves the focus to " + object + L" \"" + name + L"\"");
}

} // namespace

int main()
{
    // In the multithreaded apartment, UI Automation can call the focus handler on its own threads,
    // so main can block in next() without running a message loop.
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)))
        return 2;
    Com<IUIAutomation> automation;
    if (const HRESULT result
        = CoCreateInstance(CLSID_CUIAutomation8, nullptr, CLSCTX_INPROC_SERVER, IID_IUIAutomation,
                           reinterpret_cast<void**>(automation.put()));
        FAILED(result)) {
        print(L"FAIL: no UI Automation (CUIAutomation8): " + hex(result));
        return 1;
    }
    // The window has to be in front not only to be found: the keys sent later go there as well.
    HWND hwnd = GetForegroundWindow();
    wchar_t title[64] = {};
    GetWindowTextW(hwnd, title, 64);
    if (std::wstring(title) != L"Lottopreis") {
        print(L"FAIL: the window in front is not Lottopreis");
        return 1;
    }
    Com<IUIAutomationElement> window;
    if (const HRESULT result = automation->ElementFromHandle(hwnd, window.put()); FAILED(result) || !window) {
        print(L"FAIL: no UI Automation element for the window: " + hex(result));
        return 1;
    }
    // The raw view, every element there is; Wine has no walker of its own
    // for it.
    Com<IUIAutomationCondition> rawView;
    // Used for both the window and the error box, so that their trees are read in the same view.
    Com<IUIAutomationTreeWalker> walker;
    if (const HRESULT result = automation->get_RawViewCondition(rawView.put());
        FAILED(result) || FAILED(automation->CreateTreeWalker(rawView.get(), walker.put()))) {
        print(L"FAIL: no walker of the raw view: " + hex(result));
        return 1;
    }

    Report report;
    print(L"The window:");
    std::vector<Element> seen;
    std::vector<int> depths;
    // The tree is read before any key is sent, so the checks see the window as it started.
    walk(walker.get(), window.get(), 0, seen, depths);
    checkWindow(report, seen, depths);
    checkPatterns(report, window.get(), walker.get());

    // The user tabs through the focus stops and moves among the options.
    FocusEvents events;
    // Registered before the first key, or its event would be lost. The null is the cache request:
    // nothing is cached, and describe() reads the current values.
    if (const HRESULT result = automation->AddFocusChangedEventHandler(nullptr, &events); FAILED(result)) {
        print(L"FAIL: no focus events: " + hex(result));
        return 1;
    }
    // From here the keys depend on each other: each expected stop follows from the one before, so
    // a key added or left out changes all later expectations. The first Tab assumes that the focus
    // starts in Edit1.
    expectFocus(report, events, L"Tab", VK_TAB, false, L"RadioButton1", L"1 Woche (1 Ziehung)");
    expectFocus(report, events, L"Down", VK_DOWN, true, L"RadioButton2", L"2 Wochen (2 Ziehungen)");
    expectFocus(report, events, L"Down", VK_DOWN, true, L"RadioButton3", L"4 Wochen (4 Ziehungen)");
    expectFocus(report, events, L"Up", VK_UP, true, L"RadioButton2", L"2 Wochen (2 Ziehungen)");
    // The option group is one tab stop: Tab leaves it from RadioButton2 straight to Button1, while
    // the arrows move inside it.
    expectFocus(report, events, L"Tab", VK_TAB, false, L"Button1", L"Preis errechnen");
    expectFocus(report, events, L"Tab", VK_TAB, false, L"Edit2", L"Preis in Olva");
    expectFocus(report, events, L"Tab", VK_TAB, false, L"Edit1", L"Anzahl der Tipps");
    // A count that is no number, typed over the selected 1, and the error box.
    press('A');
    // Virtual-key codes of letters equal their capitals, but no Shift is sent, so the field
    // receives "abc", as the error text quotes it.
    press('B');
    press('C');
    // Tab enters the group at the option last chosen with the arrows, RadioButton2, not at the
    // first one as it did at the start.
    expectFocus(report, events, L"Tab", VK_TAB, false, L"RadioButton2", L"2 Wochen (2 Ziehungen)");
    expectFocus(report, events, L"Tab", VK_TAB, false, L"Button1", L"Preis errechnen");
    // The box may report itself focused before its button.
    press(VK_SPACE);
    std::optional<Element> onTheBox = events.next();
    // Events for windows are passed over until one for another control type comes, or none within
    // the wait.
    while (onTheBox && onTheBox->controlType == UIA_WindowControlTypeId) {
        print(L"focus as the box comes up: " + line(*onTheBox));
        onTheBox = events.next();
    }
    if (onTheBox)
        print(L"focus after Space: " + line(*onTheBox));
    report.check(onTheBox && onTheBox->controlType == UIA_ButtonControlTypeId && onTheBox->name == L"OK",
                 L"the error box takes the focus on its button OK");

    // The box has the same title as the main window, so that window is excluded; otherwise the
    // search could return it.
    HWND boxWindow = windowTitledLottopreis(hwnd);
    Com<IUIAutomationElement> box;
    if (!boxWindow || FAILED(automation->ElementFromHandle(boxWindow, box.put())) || !box) {
        report.check(false, L"the error box comes up");
    } else {
        print(L"The error box:");
        std::vector<Element> inBox;
        std::vector<int> boxDepths;
        walk(walker.get(), box.get(), 0, inBox, boxDepths);
        // front() is valid, since walk() records the element it is given before any children.
        report.check(inBox.front().name == L"Lottopreis", L"the error box is named Lottopreis");
        bool message = false;
        // The text may be any element of the box, so all are searched; the name has to match in
        // full, quotes included.
        for (const Element& e : inBox)
            message = message
                || (e.controlType == UIA_TextControlTypeId
                    && e.name == L"'abc' is not a valid floating point value.");
        report.check(message, L"the error box's text is \"'abc' is not a valid floating point value.\"");
    }
    // Return closes the box, which may report itself focused as it goes;
    // then the focus is back on the button.
    press(VK_RETURN);
    std::optional<Element> back = events.next();
    // While the box goes away its own elements may still report focus. They are told apart by the
    // start of the id, as a button in the box has the same control type as Button1.
    while (back && back->automationId.starts_with(L"TApplication.QMessageBox")) {
        print(L"focus as the box closes: " + line(*back));
        back = events.next();
    }
    if (back)
        print(L"focus after Return: " + line(*back));
    // An event that never came fails here as well, since back is then empty.
    report.check(back && objectName(back->automationId) == L"Button1" && back->name == L"Preis errechnen",
                 L"Return closes the box, and the focus is back on Button1 \"Preis errechnen\"");
    // The handler lives on this stack, so UI Automation has to let go of it before main returns; a
    // later event would call an object that is gone.
    automation->RemoveAllEventHandlers();
    print(report.passed() ? L"UI Automation test passed" : L"UI Automation test failed");
    CoUninitialize();
    // Only failed checks give 1 here; lines that say "cannot check" do not. The earlier returns
    // use 1 as well, and 2 where COM did not start.
    return report.passed() ? 0 : 1;
}
