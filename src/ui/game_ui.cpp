/*
 * Builds the HUD's widget tree in code and switches between its dialogs. BuildGameUI makes a
 * transparent root under the canvas, then the in-game dialog, three simple dialogs from one
 * template and the dialogs of other modules, and stores the pointers in the GameUI component.
 * Sizes and offsets come from GameUIDef, are derived from it or are written in place. The simple
 * dialogs are wired first and switched on last, because they hook their buttons when they are
 * enabled. At run time the Show methods hide one dialog and show another.
 */
#include "ui/game_ui.h"

#include "framework/ui_kit.h"
#include "platform/ui/canvas.h"
#include "platform/ui/confetti.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/game_ui_presenter.h"
#include "ui/settings_dialog.h"

namespace GameUI {

// A dialog pointer may be null, in which case its half of the switch is skipped and the other half
// still happens.
void GameUI::ShowInGameDialog(const DialogBaseModel& model) {
  if (_startDialog) _startDialog->Hide();
  if (_ingameDialog) _ingameDialog->Show(model);
}

void GameUI::ShowLevelDoneDialog(const DoneDialogModel& model) {
  if (_levelDoneDialog) _levelDoneDialog->Show(model);
  if (_ingameDialog) _ingameDialog->Hide();
}

void GameUI::ShowFailDialog(const DialogBaseModel& model) {
  if (_levelFailDialog) _levelFailDialog->Show(model);
  if (_ingameDialog) _ingameDialog->Hide();
}

namespace {
using namespace Kit;

InGameDialog* BuildInGameDialog(Engine::Transform* parent, const GameUIDef& def) {
  // Full screen but transparent to presses: the joystick below keeps every free spot.
  auto* root = AddImage(parent, "InGame Dialog", Engine::Sprite::Rectangle, glm::vec4(0));
  root->Stretch();
  root->RaycastTarget = false;
  Engine::Transform* r = &root->GetTransform();

  // The top band the coins and the stage bar sit in (and room at its left for more buttons):
  // world labels keep below it, whatever shows in it.
  Engine::Image* band = AddImage(r, "Top Band", Engine::Sprite::Rectangle, glm::vec4(0));
  // Anchored to both top corners with a width delta of 0, the band is as wide as the screen, and
  // the pivot on its top edge makes it hang down by topBandHeight. With the defaults the lowest
  // thing in it, the stage bar's badges, ends at 136 + 76 + 12 = 224, inside the 232.
  band->SetAnchors({0, 1}, {1, 1});
  band->Pivot = {0.5f, 1};
  band->SizeDelta = {0, def.topBandHeight};
  band->RaycastTarget = false;
  band->KeepsWorldLabelsClear = true;

  Engine::Image* coins = AddImage(r, "Coins", Engine::Sprite::RoundedRectangle, kPanelOpaque);
  coins->Place({1, 1}, {-36, -def.coinsTop}, def.coinsSize);
  // Half the height as radius makes round ends: 48 for a pill 96 high.
  coins->CornerRadius = def.coinsSize.y * 0.5f;
  coins->Shadow = true;
  coins->RaycastTarget = false;
  Engine::Image* coin = AddImage(&coins->GetTransform(), "Icon", Engine::Sprite::Coin, kGold);
  coin->Place({0, 0.5f}, {14, 0}, glm::vec2(def.coinsSize.y - 16));
  Engine::Text* amount = AddText(&coins->GetTransform(), GameUIPresenter::CoinsTextName, "0", 68, kWhite, 6);
  // The left inset clears the coin: at a height of 96 the coin spans 14 to 94 and the number's box
  // starts at 100. Right alignment lets longer numbers grow towards the coin.
  amount->Stretch(def.coinsSize.y + 4, 24, 0, 0);
  amount->Alignment = Engine::TextAlign::Right;

  // Opaque, like the coins pill: nothing of the hall shows through the HUD.
  Engine::Image* bar = AddImage(r, "Stage Progress", Engine::Sprite::RoundedRectangle, kPanelOpaque);
  bar->Place({0.5f, 1}, {0, -def.stageBarTop}, def.stageBarSize);
  bar->CornerRadius = def.stageBarSize.y * 0.5f;
  bar->RaycastTarget = false;
  Engine::Transform* b = &bar->GetTransform();
  // The badges are taller than the bar: 76 + 24 = 100, so they stick out 12 above and 12 below.
  const float icon = def.stageBarSize.y + 24;
  Engine::Image* track = AddImage(b, "Track", Engine::Sprite::RoundedRectangle, kTrack);
  // With icon = 100 the track is inset by 60 at each end. A badge reaches 75 into the bar, so it
  // covers the first 15 units of the track and no gap shows between them.
  track->Stretch(icon * 0.5f + 10, icon * 0.5f + 10, 14, 14);
  Engine::Image* fill = AddImage(&track->GetTransform(), "Fill", Engine::Sprite::RoundedRectangle, kGreen);
  fill->Stretch();
  fill->Fill = Engine::FillMethod::Horizontal;
  fill->FillAmount = 0;
  Engine::Text* text = AddText(&track->GetTransform(), "Text", "", 44, kWhite, 4);
  text->Stretch();
  // Each end is a light badge with the stage's product on it.
  Engine::Image* fromBadge = AddImage(b, "From", Engine::Sprite::Circle, kCard);
  fromBadge->Place({0, 0.5f}, {-icon * 0.25f, 0}, {icon, icon});
  fromBadge->Shadow = true;
  Engine::Image* from = AddImage(&fromBadge->GetTransform(), "Icon", Engine::Sprite::Circle, kGrey);
  from->Stretch(10, 10, 10, 10);
  Engine::Image* toBadge = AddImage(b, "To", Engine::Sprite::Circle, kCard);
  toBadge->Place({1, 0.5f}, {icon * 0.25f, 0}, {icon, icon});
  toBadge->Shadow = true;
  Engine::Image* to = AddImage(&toBadge->GetTransform(), "Icon", Engine::Sprite::Circle, kGrey);
  to->Stretch(10, 10, 10, 10);
  // The view sits on the bar's own object, so the swell of its flash scales the track, badges and
  // text together.
  auto* progress = bar->GetGameObject()->AddComponent<StateProgressView>();
  progress->_fromIcon = from;
  progress->_toIcon = to;
  MakeIconRoom(from);  // so naming an icon in play allocates nothing
  MakeIconRoom(to);
  progress->_progress = fill;
  progress->_textProgress = text;

  Engine::Image* drop = AddImage(r, "Drop Button", Engine::Sprite::Circle, kRed);
  drop->Place({0, 0}, {48, 300}, glm::vec2(def.dropButtonSize));
  drop->Shadow = true;
  drop->KeepsWorldLabelsClear = true;
  Engine::Image* arrow = AddImage(&drop->GetTransform(), "Icon", Engine::Sprite::Arrow, kWhite);
  // The insets leave the arrow about 91 by 89 units in a button of 190.
  arrow->Stretch(def.dropButtonSize * 0.26f, def.dropButtonSize * 0.26f, def.dropButtonSize * 0.33f,
                 def.dropButtonSize * 0.2f);
  arrow->GetTransform().SetLocalRotation(glm::angleAxis(3.14159265f, glm::vec3(0, 0, 1)));  // points down
  arrow->RaycastTarget = false;
  auto* dropButton = drop->GetGameObject()->AddComponent<Engine::Button>();
  drop->GetGameObject()->SetActive(false);  // shown once the worker carries something

  Engine::Image* panel = AddImage(r, "Build Tutorial", Engine::Sprite::RoundedRectangle, kCard);
  panel->Place({0.5f, 1}, {0, -def.tutorialTop}, def.tutorialSize);
  panel->Shadow = true;
  panel->KeepsWorldLabelsClear = true;
  Engine::Text* message = AddText(&panel->GetTransform(), "Message", "", 56, kInk);
  // The 140 on the right keeps the text off the close button, which takes 24 + 100 = 124 units
  // there.
  message->Stretch(40, 140, 20, 20);
  Engine::Button* ok = AddButton(&panel->GetTransform(), "Close", "", kGreen, {100, 100});
  // Moves the button to the panel's right edge, at mid-height, through the Image on the same
  // object.
  ok->GetGameObject()->GetComponent<Engine::Image>()->Place({1, 0.5f}, {-24, 0}, {100, 100});
  AddImage(&ok->GetTransform(), "Cross", Engine::Sprite::Cross, kWhite)->Stretch(24, 24, 24, 24);
  auto* tutorial = panel->GetGameObject()->AddComponent<BuildTutorial>();
  tutorial->_message = message;
  // Added once for good: the panel is only switched on and off afterwards, so the click needs no
  // hooking on enable as in the level dialogs.
  ok->OnClick.Add([tutorial] { tutorial->Close(); }, tutorial);
  panel->GetGameObject()->SetActive(false);

  // The stage-done banner over the upper play, below the HUD's band, and confetti over all.
  Engine::Image* doneRoot = AddImage(r, "Stage Done", Engine::Sprite::Rectangle, glm::vec4(0));
  doneRoot->Stretch();
  doneRoot->RaycastTarget = false;
  // StageDoneBanner fades this group's Alpha, which takes the ribbon, badges and title out
  // together.
  auto* doneGroup = doneRoot->GetGameObject()->AddComponent<Engine::CanvasGroup>();
  doneGroup->BlocksRaycasts = false;
  doneGroup->Interactable = false;
  Engine::Image* ribbon = AddImage(&doneRoot->GetTransform(), "Ribbon", Engine::Sprite::RoundedRectangle, kGold);
  ribbon->Place({0.5f, 1}, {0, -def.stageDoneTop}, def.stageDoneSize);
  // The ribbon grows by scaling, and scaling works around the pivot, so the pivot moves to the
  // centre. The next line makes up for the shift: with the defaults y = -300 - 100 = -400, which
  // keeps the top edge 300 below the screen's top.
  ribbon->Pivot = {0.5f, 0.5f};
  ribbon->AnchoredPosition.y = -def.stageDoneTop - def.stageDoneSize.y * 0.5f;
  ribbon->CornerRadius = def.stageDoneSize.y * 0.5f;
  ribbon->Shadow = true;
  ribbon->RaycastTarget = false;
  ribbon->KeepsWorldLabelsClear = true;
  Engine::Transform* rb = &ribbon->GetTransform();
  // A ribbon 200 high gives badges of 164, with 18 units left above and below. The same 18 is used
  // as their distance from the ribbon's ends.
  const float badge = def.stageDoneSize.y - 36;
  // Returns the inner icon, not the badge. StageDoneBanner::Show hides the next badge through the
  // icon's parent, so the icon must stay its direct child.
  auto addBadge = [&](const char* name, float anchorX, float x) {
    Engine::Image* b = AddImage(rb, name, Engine::Sprite::Circle, kCard);
    b->Place({anchorX, 0.5f}, {x, 0}, {badge, badge});
    b->RaycastTarget = false;
    Engine::Image* i = AddImage(&b->GetTransform(), "Icon", Engine::Sprite::Circle, kGrey);
    i->Stretch(14, 14, 14, 14);
    i->RaycastTarget = false;
    return i;
  };
  Engine::Image* doneIcon = addBadge("Stage Icon", 0, 18);
  Engine::Image* nextIcon = addBadge("Next Icon", 1, -18);
  Engine::Text* doneTitle = AddText(rb, "Title", StageDoneModel::Title, 84, kWhite, 7);
  // Each side gives up 164 + 36 = 200 units to a badge and its margins, which leaves 560 of the
  // 960 for the title.
  doneTitle->Stretch(badge + 36, badge + 36, 10, 10);
  auto* confetti = Engine::GameObject::Create("Confetti", &doneRoot->GetTransform())->AddComponent<Engine::Confetti>();
  confetti->Stretch();
  auto* banner = doneRoot->GetGameObject()->AddComponent<StageDoneBanner>();
  banner->_group = doneGroup;
  banner->_ribbon = rb;
  banner->_stageIcon = doneIcon;
  banner->_nextIcon = nextIcon;
  MakeIconRoom(doneIcon);
  MakeIconRoom(nextIcon);
  banner->_title = doneTitle;
  banner->_confetti = confetti;
  // Left active, the banner's Update would start counting at once and play its fade with nothing
  // to announce. Show switches it on.
  doneRoot->GetGameObject()->SetActive(false);

  auto* dialog = root->GetGameObject()->AddComponent<InGameDialog>();
  dialog->_blockJoystick = false;  // the HUD itself: play goes on under it
  dialog->_startScale = 1.0f;
  dialog->_dropItemsButton = dropButton;
  dialog->_coinsView = amount;
  dialog->_stateProgress = progress;
  dialog->_tutorial = tutorial;
  dialog->_stageDone = banner;
  // Has to follow the assignments above: with `_dropItemsButton` still null, Connect hooks nothing
  // and the drop button stays dead.
  dialog->Connect();
  return dialog;
}

// Builds a card with a title and one arrow button, and returns its dialog still inactive. The
// caller must store `*button` in the dialog's own field before activating it. `button` must not be
// null; `title` may be, and the label then stays empty.
template <class D>
D* BuildSimpleDialog(Engine::Transform* parent, const char* name, Engine::Button** button, Engine::Text** title) {
  // The card covers 80 % of the parent's width and 30 % of its height: 864 by 576 units on a 1080
  // by 1920 canvas.
  DialogFrame f = AddDialogFrame(parent, name, {0.1f, 0.35f}, {0.9f, 0.65f});
  Engine::Text* t = AddText(&f.card->GetTransform(), "Title", "", 96, kInk);
  // On a card 576 high the title's box starts about 317 units up, well above the button, which
  // ends at 60 + 140 = 200.
  t->SetAnchors({0.05f, 0.55f}, {0.95f, 0.9f});
  t->SizeDelta = glm::vec2(0);
  *button = AddButton(&f.card->GetTransform(), "Button", "", kGreen, {420, 140});
  (*button)->GetGameObject()->GetComponent<Engine::Image>()->Place({0.5f, 0}, {0, 60}, {420, 140});
  AddImage(&(*button)->GetTransform(), "Arrow", Engine::Sprite::Arrow, kWhite)->Stretch(160, 160, 30, 30);
  f.backdrop->GetGameObject()->SetActive(false);  // enabled once its button is set: the click is hooked then
  auto* d = f.backdrop->GetGameObject()->AddComponent<D>();
  d->_dialog = f.group;
  d->_scaleTarget = &f.card->GetTransform();
  if (title) *title = t;
  return d;
}
}  // namespace

// The order of the calls is also the order of the children under the root, so a dialog built later
// lies above the earlier ones.
GameUI* BuildGameUI(Engine::Transform* canvas, const GameUIDef& def) {
  auto* root = Engine::GameObject::Create("Game UI", canvas);
  // Draws nothing and takes no presses; it gives the children a full-size rectangle to stretch in.
  auto* rootWidget = root->AddComponent<Engine::Image>();
  rootWidget->Color = glm::vec4(0);
  rootWidget->RaycastTarget = false;
  rootWidget->Stretch();
  Engine::Transform* r = &root->GetTransform();
  auto* ui = root->AddComponent<GameUI>();

  ui->_ingameDialog = BuildInGameDialog(r, def);
  ui->_ingameDialog->GetGameObject()->SetActive(def.inGameShown);

  // Reused for the three dialogs: each call overwrites `button`, so it has to be stored before the
  // next call.
  Engine::Button* button = nullptr;
  Engine::Text* title = nullptr;
  ui->_startDialog = BuildSimpleDialog<LevelStartDialog>(r, "Level Start Dialog", &button, &title);
  ui->_startDialog->_startGame = button;
  ui->_startDialog->_levelNumber = title;
  // Comes after the two fields are set, since enabling runs OnEnable, and that skips a null start
  // button without hooking it.
  ui->_startDialog->GetGameObject()->SetActive(def.startDialogShown);
  ui->_levelDoneDialog = BuildSimpleDialog<LevelDoneDialog>(r, "Level Done Dialog", &button, nullptr);
  ui->_levelDoneDialog->_continueButton = button;
  ui->_levelDoneDialog->GetGameObject()->SetActive(false);
  ui->_levelFailDialog = BuildSimpleDialog<LevelFailDialog>(r, "Level Fail Dialog", &button, nullptr);
  ui->_levelFailDialog->_restartLevel = button;
  ui->_levelFailDialog->GetGameObject()->SetActive(false);

  ui->_upgradeDialogView = Gameplay::Balance::BuildUpgradeDialogView(r, def.upgradeDialog);
  ui->_hireHelperDialogView = BuildHireHelperDialog(r);
  ui->_newProductionPopup = BuildNewProductionPopup(r, def.popup);
  // Gets both the in-game dialog and the root as parents. What it puts under the in-game dialog
  // disappears along with that dialog.
  ui->_settings = BuildSettingsUI(&ui->_ingameDialog->GetTransform(), r);
  return ui;
}

}  // namespace GameUI
