/*
 * Puts money into motion on screen. A money item wobbles its model, a sensor zone gathers the
 * items in a block of the grid, hands them to whoever touches it and lets their total float up as
 * text, and a payment sends a coin in an arc to a target object. Texts and coins come from pools
 * and go back when their tweens complete, so those callbacks hold object references and check them
 * before use.
 */
#include "clients/client_money.h"

#include "clients/text_format.h"
#include "platform/core/game_object.h"
#include "platform/device/random.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "platform/ui/world_label.h"

using IdleArcadeFramework::CollectableItem;

// --- landing wobble -------------------------------------------------------------------------

void ClientMoney::StartCollect() {
  Engine::GameObject* view = _view ? _view : GetGameObject();
  Engine::Transform& t = view->GetTransform();
  Engine::Random& random = Engine::Random::Global();
  const glm::vec3 offset{random.Range(-_localMove.x, _localMove.x), random.Range(-_localMove.y, _localMove.y),
                         random.Range(-_localMove.z, _localMove.z)};
  // The item itself may be flying meanwhile: the wobble only touches the model's local pose.
  Engine::Tween seq = Engine::Tweens::NewSequence();
  // The punch outlasts the shift and so ends the sequence: with an effect of 0.4 s the shift takes
  // two loops of 0.2 s, the punch 0.41 s.
  seq.Append(Engine::Tweens::PunchRotation(t, _rotationStrange, _effectDuration + 0.01f, _rotationVibrato, _rotationRandomles));
  seq.Join(Engine::Tweens::LocalMove(t, offset, _effectDuration * 0.5f).SetLoops(2, Engine::LoopType::Yoyo));
  Engine::Transform* tp = &t;
  // Setting the exact rest pose keeps leftovers of one wobble from adding to the next.
  seq.SetTarget(view).OnComplete([tp] { tp->SetLocalPositionAndRotation(glm::vec3(0.0f), glm::quat(1, 0, 0, 0)); });
}

// --- floating text --------------------------------------------------------------------------

void PopupMessage::OnEnable() {
  // A pooled text ended its last use faded to 0, so it has to be made opaque again.
  SetAlpha(1.0f);
  Engine::Tweens::Kill(GetTransform());
  Engine::Tweens::Kill(this);
}

void PopupMessage::OnDisable() {
  Engine::Tweens::Kill(GetTransform());
  Engine::Tweens::Kill(this);
  _hasMessage = false;
}

float PopupMessage::Alpha() const { return _canvasGroup ? _canvasGroup->Color.a : 1.0f; }

void PopupMessage::SetAlpha(float alpha) {
  if (!_canvasGroup) return;
  _canvasGroup->Color.a = alpha;
  // The outline carries its own alpha and would otherwise stay visible around the faded letters.
  _canvasGroup->OutlineColor.a = alpha;
}

// The rise starts from where the text stands now, so the caller must place it first, as
// ShowMessage does. The end of the rise also ends the text's use: it goes back to its pool, or is
// switched off when it has none.
void PopupMessage::SetMessage(const std::string& message) {
  _camera = Engine::Camera::Main();
  if (_view) _view->SetText(message);
  _hasMessage = true;
  Engine::Transform& t = GetTransform();
  Engine::ObjectRef<PopupMessage> self(this);
  Engine::Tweens::MoveY(t, t.Position().y + _upDistance, _upMoveDuration).SetTarget(GetGameObject()).OnComplete([self] {
    if (PopupMessage* m = self.Get()) {
      if (auto* pool = m->Pool()) pool->ReturnObject(m);
      else m->GetGameObject()->SetActive(false);
    }
  });
  Engine::Tweens::To([self] { return self ? self->Alpha() : 0.0f; },
                     [self](float a) {
                       if (self) self->SetAlpha(a);
                     },
                     0.0f, _upMoveDuration, this)
      .SetTarget(GetGameObject());
}

void PopupMessage::Update() {
  if (!_hasMessage || !_camera) return;
  // The text looks along the line from the camera, facing onward. Nearer than 0.1 mm (1e-8
  // squared) that line gives no usable direction, and the rotation stays as it was.
  const glm::vec3 along = GetTransform().Position() - _camera->GetTransform().Position();
  if (glm::dot(along, along) > 1e-8f) GetTransform().LookAt(GetTransform().Position() + along);
}

void PurchasePricePopup::ShowMessage(glm::vec3 startPosition, int price) {
  PopupMessage* message = _messages.TakeObject([&](PopupMessage* m) {
    m->GetTransform().SetParent(nullptr, true);
    m->GetTransform().SetPositionAndRotation(startPosition + _shiftFromStart, glm::quat(1, 0, 0, 0));
  });
  if (!message) return;
  FormatInto(_text, MessageFormat, {price});
  message->SetMessage(_text);
}

// --- money zone -----------------------------------------------------------------------------

void MoneySensorZone::Start() {
  if (_gridPlacement) _pricePopup = _gridPlacement->GetComponent<PurchasePricePopup>();
  if (_gridPlacement)
    _collected.reserve(static_cast<std::size_t>(std::max(0, _gridPlacement->PlacesCount())));
}

// The upper index is exclusive: (0,0,0) to (2,1,3) covers 2 x 1 x 3 = 6 places, and equal indices
// on an axis cover none. The result is the zone's own list, refilled by the next call, so a
// receiver must not hold on to the reference.
const std::vector<CollectableItem*>& MoneySensorZone::GetCollectedMoney() {
  _collected.clear();
  if (!_gridPlacement) return _collected;
  int sum = 0;
  for (int y = _fromIndex.y; y < _toIndex.y; ++y)
    for (int z = _fromIndex.z; z < _toIndex.z; ++z)
      for (int x = _fromIndex.x; x < _toIndex.x; ++x)
        if (auto* place = _gridPlacement->GetPlacement(x, y, z))
          if (CollectableItem* item = place->Item()) {
            _collected.push_back(item);
            sum += item->Value();
          }
  if (sum > 0 && _pricePopup) _pricePopup->ShowMessage(GetTransform().Position(), sum);
  return _collected;
}

void MoneySensorZone::ObstacleTouch(IdleArcadeFramework::IMoneySensorSensitive* other) {
  if (other) other->TouchMoneyZone(GetCollectedMoney());
}

// --- payment coins --------------------------------------------------------------------------

void MoneyPaymentFX::Pay(Engine::GameObject* target) {
  if (!target) return;
  Engine::GameObject* source = _sourcePoint ? _sourcePoint : GetGameObject();
  MoneyPaymentFXItem* coin = _itemsPool.TakeObject([&](MoneyPaymentFXItem* c) {
    c->GetTransform().SetParent(nullptr, true);
    c->GetTransform().SetPositionAndRotation(source->GetTransform().Position(), source->GetTransform().Rotation());
  });
  if (!coin) return;
  Engine::Transform& t = coin->GetTransform();
  // The pose is read once, here; a target that moves during the flight is not followed.
  const Engine::Transform& to = target->GetTransform();
  Engine::Tween seq = Engine::Tweens::NewSequence();
  seq.Append(Engine::Tweens::Rotate(t, to.Rotation(), _jumpDuration));
  seq.Join(Engine::Tweens::Scale(t, to.LocalScale(), _jumpDuration));
  seq.Join(Engine::Tweens::Jump(t, to.Position(), _jumpPower, 1, _jumpDuration).SetEase(_jumpEase));
  Engine::ObjectRef<MoneyPaymentFXItem> ref(coin);
  seq.SetTarget(coin->GetGameObject()).OnComplete([ref] {
    if (MoneyPaymentFXItem* c = ref.Get()) {
      if (auto* pool = c->Pool()) pool->ReturnObject(c);
    }
  });
}
