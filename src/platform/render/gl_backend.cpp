#include "platform/render/gl_backend.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <imgui.h>

#include <cstdint>
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/display.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace Engine {
namespace {

// highp in both stages: Mesa's software rasteriser breaks geometry with mediump vertices.
// The light is computed once per vertex and the fragment stage only writes the result: on a
// weak GPU (or a software rasteriser) the fragment stage runs for every covered pixel and is
// most of the frame, while the low-poly models have few vertices.
const char* kMeshVs = R"(#version 300 es
precision highp float;
precision highp int;
layout(location = 0) in vec4 aWorld;   // world position; w: emission (1 draws the flat colour)
layout(location = 1) in vec3 aNormal;  // world normal, not yet of unit length
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uCameraPos;
out vec4 vColor;
void main() {
  vec4 world = vec4(aWorld.xyz, 1.0);
  vec3 base = aColor.rgb;
  vec3 n = normalize(aNormal);
  // Softened Lambert keeps the sides readable; a hemisphere ambient gives the toy glow.
  float ndl = max(dot(n, -uLightDir), 0.0);
  float diffuse = ndl * 0.85 + 0.15 * ndl * ndl;
  vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
  vec3 lit = base * (ambient + uLightColor * diffuse);
  vec3 v = normalize(uCameraPos - world.xyz);
  // Whole powers by multiplying: the same values as pow(), without its exp and log per vertex.
  float rim1 = 1.0 - max(dot(n, v), 0.0);
  lit += vec3(0.10) * (rim1 * rim1 * rim1);
  vec3 h = normalize(v - uLightDir);
  float s2 = max(dot(n, h), 0.0);
  s2 *= s2;
  float s8 = s2 * s2;
  s8 *= s8;
  lit += uLightColor * 0.10 * (s8 * s8 * s8);
  lit = mix(lit, base, clamp(aWorld.w, 0.0, 1.0));  // emission
  vColor = vec4(clamp(lit, 0.0, 1.0), aColor.a);
  gl_Position = uViewProj * world;
}
)";

const char* kMeshFs = R"(#version 300 es
precision highp float;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// Shadows of the casters (machines, vehicle bodies): a soft dark rounded rectangle on the floor
// under each, slid along the light a little. Overlapping shadows darken a pixel once: the flat
// middles are drawn first and mark the stencil, then the soft rims only where no middle is.
const char* kShadowVs = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iRect;    // centre x, z; half extents x, z
layout(location = 2) in vec4 iParams;  // floor y, opacity, soft rim width, corner radius
uniform mat4 uViewProj;
out vec2 vLocal;
flat out vec4 vShape;
flat out float vAlpha;
void main() {
  vLocal = aCorner * (iRect.zw + vec2(iParams.z));
  vShape = vec4(iRect.zw, iParams.z, iParams.w);
  vAlpha = iParams.y;
  gl_Position = uViewProj * vec4(iRect.x + vLocal.x, iParams.x, iRect.y + vLocal.y, 1.0);
}
)";

const char* kShadowFs = R"(#version 300 es
precision highp float;
precision highp int;
in vec2 vLocal;
flat in vec4 vShape;
flat in float vAlpha;
uniform int uRim;
out vec4 oColor;
void main() {
  // Signed distance to the rounded rectangle's edge, negative inside.
  vec2 q = abs(vLocal) - (vShape.xy - vec2(vShape.w));
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.w;
  float soft = vShape.z;
  if (uRim == 0) {
    if (d > -soft) discard;
    oColor = vec4(0.16, 0.15, 0.28, vAlpha);
  } else {
    if (d <= -soft || d >= soft) discard;
    oColor = vec4(0.16, 0.15, 0.28, vAlpha * (1.0 - smoothstep(-soft, soft, d)));
  }
}
)";

const char* kSpriteVs = R"(#version 300 es
precision highp float;
precision highp int;
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCentreSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uAxisX;
uniform vec3 uAxisY;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec3 p = iCentreSize.xyz + (uAxisX * aCorner.x + uAxisY * aCorner.y) * iCentreSize.w;
  vUv = aCorner;
  vColor = iColor;
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

const char* kSpriteFs = R"(#version 300 es
precision highp float;
precision highp int;
in vec2 vUv;
in vec4 vColor;
uniform int uBlob;
out vec4 oColor;
void main() {
  float d2 = dot(vUv, vUv);
  if (d2 >= 1.0) discard;
  float a = uBlob == 1 ? pow(1.0 - d2, 1.6) : 1.0 - smoothstep(0.55, 1.0, sqrt(d2));
  oColor = vec4(vColor.rgb, vColor.a * a);
}
)";

const char* kUiVs = R"(#version 300 es
precision highp float;
precision highp int;
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";

const char* kUiFs = R"(#version 300 es
precision highp float;
precision highp int;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = vColor * texture(uTex, vUv); }
)";

GLuint Compile(GLenum type, const char* src, std::string* log) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[1024] = {};
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    *log += buf;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(const char* vs, const char* fs, std::string* log) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, log), f = Compile(GL_FRAGMENT_SHADER, fs, log);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[1024] = {};
    glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
    *log += buf;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

/// The vertex range each submesh's indices reach, so that only those vertices are streamed,
/// and each triangle's outward direction (from its winding, as the GPU culls it).
struct MeshRanges {
  struct Range {
    std::uint32_t first = 0, count = 0;
  };
  std::vector<Range> subMeshes;
  std::vector<glm::vec3> faceNormals;  ///< one per triangle of the mesh's indices
};

/// A mesh vertex as the GPU reads it: already in the world, with its object's colour.
struct WorldVertex {
  glm::vec4 world;   ///< xyz world position; w emission (1 for unlit)
  glm::vec3 normal;  ///< world normal, not normalised (the vertex stage does)
  glm::vec4 color;
};

/// A corner of a floor or camera-facing quad with its quad's two vectors (a sprite's centre and
/// size and colour, or a shadow's rectangle and parameters).
struct QuadCorner {
  glm::vec2 corner;
  glm::vec4 a, b;
};
constexpr std::size_t kQuadsPerDraw = 65536 / 4 - 1;  ///< 16-bit indices reach this many

// Streams a frame's data to the GPU through a ring of buffers: each frame writes the next
// buffer of the ring, which no queued frame reads any more (at most kMaxFramesInFlight are in
// flight), appending each upload of the frame at its own offset. So nothing is written over data
// a queued draw still reads, and the driver neither copies nor renames storage: it is written
// in place. A buffer's storage is made anew only when a frame needs more than ever before.
struct StreamRing {
  static constexpr int kBuffers = Display::kMaxFramesInFlight + 1;
  GLenum target = GL_ARRAY_BUFFER;
  GLuint buffers[kBuffers] = {};
  std::size_t capacity[kBuffers] = {};
  int current = 0;
  std::size_t used = 0;

  void Create(GLenum t, std::size_t initial) {
    target = t;
    glGenBuffers(kBuffers, buffers);
    for (int i = 0; i < kBuffers; ++i) {
      glBindBuffer(target, buffers[i]);
      glBufferData(target, static_cast<GLsizeiptr>(initial), nullptr, GL_DYNAMIC_DRAW);
      capacity[i] = initial;
    }
  }
  void Destroy() { glDeleteBuffers(kBuffers, buffers); }
  void NextFrame() {
    current = (current + 1) % kBuffers;
    used = 0;
  }
  GLuint Buffer() const { return buffers[current]; }
  /// Copies `bytes` into this frame's buffer (left bound to the target); returns their offset.
  std::size_t Write(const void* data, std::size_t bytes) {
    glBindBuffer(target, buffers[current]);
    used = (used + 63) / 64 * 64;
    if (used + bytes > capacity[current]) {
      // Earlier draws of this frame keep the old storage; this frame goes on in the new one.
      capacity[current] = (used + bytes) * 3 / 2;
      glBufferData(target, static_cast<GLsizeiptr>(capacity[current]), nullptr, GL_DYNAMIC_DRAW);
      used = 0;
    }
    const std::size_t at = used;
    if (bytes) glBufferSubData(target, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(bytes), data);
    used += bytes;
    return at;
  }
};

}  // namespace

struct GlBackend::Impl {
  GLuint meshProgram = 0, spriteProgram = 0, uiProgram = 0, shadowProgram = 0;
  struct {
    GLint viewProj, lightDir, lightColor, sky, ground, cameraPos;
  } mu{};
  struct {
    GLint viewProj, axisX, axisY, blob;
  } su{};
  GLint shViewProj = -1, shRim = -1;
  GLint uiProj = -1, uiTex = -1;
  StreamRing meshVertices, meshIndices, sprites, shadows, uiVertices, uiIndices;
  GLuint meshVao = 0, spriteVao = 0, quadIndices = 0, shadowVao = 0;
  GLuint uiVao = 0;
  GLuint fontTexture = 0;
  std::unordered_map<std::uint32_t, MeshRanges> meshes;
  // This frame's streams, built here before they are written to the GPU at once. They keep
  // the largest size any frame needed, so a steady frame allocates nothing.
  std::vector<WorldVertex> worldVertices;
  std::vector<std::uint32_t> worldIndices;
  std::vector<QuadCorner> quadCorners;

  const MeshRanges& Ranges(const MeshData& m) {
    auto it = meshes.find(m.id);
    if (it != meshes.end()) return it->second;
    MeshRanges r;
    for (const SubMesh& sm : m.subMeshes) {
      MeshRanges::Range range;
      if (sm.indexCount && sm.firstIndex + sm.indexCount <= m.indices.size()) {
        std::uint32_t lo = 0xFFFFFFFFu, hi = 0;
        for (std::uint32_t i = sm.firstIndex; i < sm.firstIndex + sm.indexCount; ++i) {
          lo = std::min<std::uint32_t>(lo, m.indices[i]);
          hi = std::max<std::uint32_t>(hi, m.indices[i]);
        }
        if (hi < m.vertices.size()) range = {lo, hi - lo + 1};
      }
      r.subMeshes.push_back(range);
    }
    r.faceNormals.resize(m.indices.size() / 3);
    for (std::size_t t = 0; t < r.faceNormals.size(); ++t) {
      const std::uint16_t a = m.indices[t * 3], b = m.indices[t * 3 + 1], c = m.indices[t * 3 + 2];
      if (std::max({a, b, c}) >= m.vertices.size()) continue;  // left zero: never culled here
      const glm::vec3& pa = m.vertices[a].position;
      r.faceNormals[t] = glm::cross(m.vertices[b].position - pa, m.vertices[c].position - pa);
    }
    return meshes.emplace(m.id, std::move(r)).first->second;
  }

  /// The submesh a batch draws, with its vertex range and the mesh's face directions; null
  /// when there is nothing to draw.
  const SubMesh* Drawable(const RenderBatch& b, const MeshRanges::Range** range, const glm::vec3** faces = nullptr) {
    if (!b.mesh || b.subMesh >= b.mesh->subMeshes.size()) return nullptr;
    const MeshRanges& r = Ranges(*b.mesh);
    *range = &r.subMeshes[b.subMesh];
    if (faces) *faces = r.faceNormals.data();
    return (*range)->count && b.mesh->subMeshes[b.subMesh].firstIndex % 3 == 0 ? &b.mesh->subMeshes[b.subMesh]
                                                                              : nullptr;
  }

  /// Every instance of the pass's batches, put into the world on the CPU and drawn in one call.
  /// Instanced draws would cost a software rasteriser a pass of its vertex pipeline (and its
  /// allocations) per instance; one stream of world vertices costs one per thousand indices.
  /// Triangles facing away from the eye are left out of the indices here, as the GPU would cull
  /// them (same winding rule, mirrored objects included): half of a closed mesh's triangles
  /// and the vertices only they use never reach the vertex stage.
  int DrawMeshes(const RenderFrame& f, bool transparentPass) {
    const bool perspective = f.projection[3][3] == 0.0f;  // an orthographic view leaves culling to the GPU
    std::size_t vertexCount = 0, indexCount = 0;
    for (const RenderBatch& b : f.batches) {
      const MeshRanges::Range* range = nullptr;
      const SubMesh* sm = b.transparent == transparentPass ? Drawable(b, &range) : nullptr;
      if (!sm) continue;
      vertexCount += std::size_t(range->count) * b.instanceCount;
      indexCount += std::size_t(sm->indexCount) * b.instanceCount;
    }
    if (!indexCount) return 0;
    if (worldVertices.size() < vertexCount) worldVertices.resize(vertexCount + vertexCount / 2);
    if (worldIndices.size() < indexCount) worldIndices.resize(indexCount + indexCount / 2);
    WorldVertex* out = worldVertices.data();
    std::uint32_t* idx = worldIndices.data();
    std::uint32_t base = 0;
    for (const RenderBatch& b : f.batches) {
      const MeshRanges::Range* range = nullptr;
      const glm::vec3* faces = nullptr;
      const SubMesh* sm = b.transparent == transparentPass ? Drawable(b, &range, &faces) : nullptr;
      if (!sm) continue;
      const MeshVertex* vertices = b.mesh->vertices.data() + range->first;
      const MeshVertex* allVertices = b.mesh->vertices.data();
      const std::uint16_t* indices = b.mesh->indices.data() + sm->firstIndex;
      const glm::vec3* subFaces = faces + sm->firstIndex / 3;
      for (std::uint32_t k = 0; k < b.instanceCount; ++k) {
        const RenderInstance& in = f.instances[b.firstInstance + k];
        const glm::vec4 c0 = in.model[0], c1 = in.model[1], c2 = in.model[2], c3 = in.model[3];
        const glm::vec3 n0(in.normal0), n1(in.normal1), n2(in.normal2);
        // The eye in the object's own space (the normal rows are the inverse's columns), where
        // a triangle faces it when the eye is on the outer side of its plane.
        const glm::vec3 toEye = f.cameraPosition - glm::vec3(c3);
        const glm::vec3 eye = n0 * toEye.x + n1 * toEye.y + n2 * toEye.z;
        const bool mirrored = glm::dot(glm::vec3(c0), glm::cross(glm::vec3(c1), glm::vec3(c2))) < 0;
        const float emission = in.normal1.w > 0.5f ? 1.0f : std::clamp(in.normal0.w, 0.0f, 1.0f);
        for (std::uint32_t v = 0; v < range->count; ++v, ++out) {
          const glm::vec3& p = vertices[v].position;
          const glm::vec3& n = vertices[v].normal;
          out->world = glm::vec4(glm::vec3(c0 * p.x + c1 * p.y + c2 * p.z + c3), emission);
          out->normal = glm::vec3(glm::dot(n0, n), glm::dot(n1, n), glm::dot(n2, n));
          out->color = in.color;
        }
        const std::uint32_t shift = base - range->first;
        const std::uint32_t triangles = sm->indexCount / 3;
        for (std::uint32_t t = 0; t < triangles; ++t) {
          const std::uint16_t* tri = indices + t * 3;
          if (perspective) {
            const float side = glm::dot(subFaces[t], eye - allVertices[tri[0]].position);
            if (mirrored ? side > 0 : side < 0) continue;  // its back is to the eye
          }
          idx[0] = tri[0] + shift;
          idx[1] = tri[1] + shift;
          idx[2] = tri[2] + shift;
          idx += 3;
        }
        base += range->count;
      }
    }
    indexCount = static_cast<std::size_t>(idx - worldIndices.data());
    if (!indexCount) return 0;
    glBindVertexArray(meshVao);
    const std::size_t at = meshVertices.Write(worldVertices.data(), vertexCount * sizeof(WorldVertex));
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(WorldVertex),
                          reinterpret_cast<void*>(at + offsetof(WorldVertex, world)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(WorldVertex),
                          reinterpret_cast<void*>(at + offsetof(WorldVertex, normal)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(WorldVertex),
                          reinterpret_cast<void*>(at + offsetof(WorldVertex, color)));
    const std::size_t idxAt = meshIndices.Write(worldIndices.data(), indexCount * sizeof(std::uint32_t));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT, reinterpret_cast<void*>(idxAt));
    return 1;
  }

  /// Streams quads of two vectors each (T is SpriteInstance or ShadowQuad) into `ring` as four
  /// corners apiece; returns their offset.
  template <class T>
  std::size_t WriteQuads(StreamRing& ring, const std::vector<T>& quads) {
    static_assert(sizeof(T) == 2 * sizeof(glm::vec4));
    static constexpr glm::vec2 kCorners[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    const std::size_t corners = quads.size() * 4;
    if (quadCorners.size() < corners) quadCorners.resize(corners + corners / 2);
    QuadCorner* out = quadCorners.data();
    for (const T& q : quads)
      for (const glm::vec2& c : kCorners) {
        out->corner = c;
        std::memcpy(&out->a, &q, sizeof(T));
        ++out;
      }
    return ring.Write(quadCorners.data(), corners * sizeof(QuadCorner));
  }

  /// Draws `count` quads written at `at` by WriteQuads with the bound program and VAO.
  static int DrawQuads(std::size_t at, std::size_t count) {
    int calls = 0;
    for (std::size_t first = 0; first < count; first += kQuadsPerDraw, ++calls) {
      const std::size_t n = std::min(kQuadsPerDraw, count - first);
      const std::size_t base = at + first * 4 * sizeof(QuadCorner);
      glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(QuadCorner),
                            reinterpret_cast<void*>(base + offsetof(QuadCorner, corner)));
      glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(QuadCorner),
                            reinterpret_cast<void*>(base + offsetof(QuadCorner, a)));
      glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadCorner),
                            reinterpret_cast<void*>(base + offsetof(QuadCorner, b)));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, nullptr);
    }
    return calls;
  }

  int DrawSprites(const std::vector<SpriteInstance>& sprites, const RenderFrame& f, bool blob) {
    if (sprites.empty()) return 0;
    glUseProgram(spriteProgram);
    glUniformMatrix4fv(su.viewProj, 1, GL_FALSE, glm::value_ptr(f.projection * f.view));
    glm::vec3 ax = blob ? glm::vec3(1, 0, 0) : f.cameraRight, ay = blob ? glm::vec3(0, 0, 1) : f.cameraUp;
    glUniform3fv(su.axisX, 1, glm::value_ptr(ax));
    glUniform3fv(su.axisY, 1, glm::value_ptr(ay));
    glUniform1i(su.blob, blob ? 1 : 0);
    glBindVertexArray(spriteVao);
    const std::size_t at = WriteQuads(this->sprites, sprites);
    return DrawQuads(at, sprites.size());
  }

  int DrawCasterShadows(const RenderFrame& f) {
    if (f.casterShadows.empty()) return 0;
    glUseProgram(shadowProgram);
    glUniformMatrix4fv(shViewProj, 1, GL_FALSE, glm::value_ptr(f.projection * f.view));
    glBindVertexArray(shadowVao);
    const std::size_t at = WriteQuads(shadows, f.casterShadows);
    const std::size_t count = f.casterShadows.size();
    int calls = 0;
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    glUniform1i(shRim, 0);  // flat middles, each pixel once
    calls += DrawQuads(at, count);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glUniform1i(shRim, 1);  // soft rims outside every middle
    calls += DrawQuads(at, count);
    glDisable(GL_STENCIL_TEST);
    return calls;
  }

  int DrawOverlay(ImDrawData* dd, int fbWidth, int fbHeight) {
    if (!dd || !dd->Valid || dd->CmdListsCount == 0 || dd->DisplaySize.x <= 0 || dd->DisplaySize.y <= 0) return 0;
    if (ImGui::GetCurrentContext()) {
      ImGuiIO& io = ImGui::GetIO();
      if (!io.Fonts->TexID) {
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // One channel of coverage, read as white of that alpha: a quarter of the memory of
        // the RGBA form the UI shader sees (the atlas holds the outline rings too).
        io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
        if (!fontTexture) glGenTextures(1, &fontTexture);
        glBindTexture(GL_TEXTURE_2D, fontTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fontTexture)));
      }
    }
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);  // as in the 3D pass (Draw)
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(uiProgram);
    const float l = dd->DisplayPos.x, r = dd->DisplayPos.x + dd->DisplaySize.x;
    const float t = dd->DisplayPos.y, b = dd->DisplayPos.y + dd->DisplaySize.y;
    glm::mat4 proj = glm::ortho(l, r, b, t, -1.0f, 1.0f);
    glUniformMatrix4fv(uiProj, 1, GL_FALSE, glm::value_ptr(proj));
    glUniform1i(uiTex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao);
    const float sx = static_cast<float>(fbWidth) / dd->DisplaySize.x;
    const float sy = static_cast<float>(fbHeight) / dd->DisplaySize.y;
    int calls = 0;
    for (int n = 0; n < dd->CmdListsCount; ++n) {
      const ImDrawList* list = dd->CmdLists[n];
      const std::size_t vtxAt =
          uiVertices.Write(list->VtxBuffer.Data, static_cast<std::size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
      const std::size_t idxAt =
          uiIndices.Write(list->IdxBuffer.Data, static_cast<std::size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
      unsigned boundOffset = ~0u;
      for (int c = 0; c < list->CmdBuffer.Size; ++c) {
        const ImDrawCmd& cmd = list->CmdBuffer[c];
        if (cmd.UserCallback) {
          if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
          continue;
        }
        float x0 = (cmd.ClipRect.x - l) * sx, y0 = (cmd.ClipRect.y - t) * sy;
        float x1 = (cmd.ClipRect.z - l) * sx, y1 = (cmd.ClipRect.w - t) * sy;
        if (x1 <= x0 || y1 <= y0 || cmd.ElemCount == 0) continue;
        glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(fbHeight) - y1),
                  static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
        if (cmd.VtxOffset != boundOffset) {
          // No base-vertex draws in ES 3.0: point the attributes at the offset instead.
          const std::size_t base = vtxAt + cmd.VtxOffset * sizeof(ImDrawVert);
          glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                                reinterpret_cast<void*>(base + offsetof(ImDrawVert, pos)));
          glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                                reinterpret_cast<void*>(base + offsetof(ImDrawVert, uv)));
          glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                                reinterpret_cast<void*>(base + offsetof(ImDrawVert, col)));
          boundOffset = cmd.VtxOffset;
        }
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.TextureId)));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                       sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(idxAt + cmd.IdxOffset * sizeof(ImDrawIdx)));
        ++calls;
      }
    }
    glDisable(GL_SCISSOR_TEST);
    return calls;
  }
};

GlBackend::GlBackend() : _impl(std::make_unique<Impl>()) {}

std::unique_ptr<GlBackend> GlBackend::Create(std::string* error) {
  std::unique_ptr<GlBackend> b(new GlBackend());
  Impl& g = *b->_impl;
  std::string log;
  g.meshProgram = Link(kMeshVs, kMeshFs, &log);
  g.spriteProgram = Link(kSpriteVs, kSpriteFs, &log);
  g.uiProgram = Link(kUiVs, kUiFs, &log);
  g.shadowProgram = Link(kShadowVs, kShadowFs, &log);
  if (!g.meshProgram || !g.spriteProgram || !g.uiProgram || !g.shadowProgram) {
    if (error) *error = "shaders do not build: " + log;
    return nullptr;
  }
  auto mu = [&](const char* n) { return glGetUniformLocation(g.meshProgram, n); };
  g.mu = {mu("uViewProj"), mu("uLightDir"), mu("uLightColor"), mu("uSky"), mu("uGround"), mu("uCameraPos")};
  g.shViewProj = glGetUniformLocation(g.shadowProgram, "uViewProj");
  g.shRim = glGetUniformLocation(g.shadowProgram, "uRim");
  auto su = [&](const char* n) { return glGetUniformLocation(g.spriteProgram, n); };
  g.su = {su("uViewProj"), su("uAxisX"), su("uAxisY"), su("uBlob")};
  g.uiProj = glGetUniformLocation(g.uiProgram, "uProj");
  g.uiTex = glGetUniformLocation(g.uiProgram, "uTex");
  g.meshVertices.Create(GL_ARRAY_BUFFER, 64 * 1024 * sizeof(WorldVertex));
  g.sprites.Create(GL_ARRAY_BUFFER, 4 * 512 * sizeof(QuadCorner));
  g.shadows.Create(GL_ARRAY_BUFFER, 4 * 256 * sizeof(QuadCorner));
  g.uiVertices.Create(GL_ARRAY_BUFFER, 64 * 1024 * sizeof(ImDrawVert));
  g.uiIndices.Create(GL_ELEMENT_ARRAY_BUFFER, 96 * 1024 * sizeof(ImDrawIdx));

  g.worldVertices.resize(64 * 1024);
  g.worldIndices.resize(192 * 1024);
  g.quadCorners.resize(4 * 1024);

  glGenVertexArrays(1, &g.meshVao);
  glBindVertexArray(g.meshVao);
  g.meshIndices.Create(GL_ELEMENT_ARRAY_BUFFER, 192 * 1024 * sizeof(std::uint32_t));  // bound to this VAO
  glBindBuffer(GL_ARRAY_BUFFER, g.meshVertices.Buffer());
  for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);

  // Two triangles per quad over its four corners, for every quad one draw can take.
  std::vector<std::uint16_t> quadIdx;
  quadIdx.reserve(kQuadsPerDraw * 6);
  for (std::size_t q = 0; q < kQuadsPerDraw; ++q)
    for (int c : {0, 1, 2, 2, 1, 3}) quadIdx.push_back(static_cast<std::uint16_t>(q * 4 + c));
  glGenBuffers(1, &g.quadIndices);
  for (GLuint* vao : {&g.spriteVao, &g.shadowVao}) {
    glGenVertexArrays(1, vao);
    glBindVertexArray(*vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.quadIndices);
    if (vao == &g.spriteVao)
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadIdx.size() * sizeof(std::uint16_t)),
                   quadIdx.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, vao == &g.spriteVao ? g.sprites.Buffer() : g.shadows.Buffer());
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
  }

  glGenVertexArrays(1, &g.uiVao);
  glBindVertexArray(g.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, g.uiVertices.Buffer());
  for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
  glBindVertexArray(0);
  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    if (error) *error = "GL setup failed with error " + std::to_string(e);
    return nullptr;
  }
  return b;
}

GlBackend::~GlBackend() {
  if (_abandoned || !SDL_GL_GetCurrentContext()) return;
  Impl& g = *_impl;
  for (StreamRing* r : {&g.meshVertices, &g.meshIndices, &g.sprites, &g.shadows, &g.uiVertices, &g.uiIndices})
    r->Destroy();
  glDeleteBuffers(1, &g.quadIndices);
  GLuint vaos[] = {g.meshVao, g.spriteVao, g.shadowVao, g.uiVao};
  glDeleteVertexArrays(4, vaos);
  if (g.fontTexture) {
    glDeleteTextures(1, &g.fontTexture);
    if (ImGui::GetCurrentContext() &&
        ImGui::GetIO().Fonts->TexID == reinterpret_cast<ImTextureID>(static_cast<intptr_t>(g.fontTexture)))
      ImGui::GetIO().Fonts->SetTexID(nullptr);  // the next backend uploads it again
  }
  glDeleteProgram(g.meshProgram);
  glDeleteProgram(g.spriteProgram);
  glDeleteProgram(g.uiProgram);
  glDeleteProgram(g.shadowProgram);
}

int GlBackend::Draw(const RenderFrame& f, ImDrawData* overlay) {
  Impl& g = *_impl;
  int calls = 0;
  for (StreamRing* r : {&g.meshVertices, &g.meshIndices, &g.sprites, &g.shadows, &g.uiVertices, &g.uiIndices})
    r->NextFrame();
  glViewport(0, 0, f.width, f.height);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClearColor(f.clearColor.r, f.clearColor.g, f.clearColor.b, 1.0f);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (f.hasCamera) {
    const glm::mat4 vp = f.projection * f.view;
    glUseProgram(g.meshProgram);
    glUniformMatrix4fv(g.mu.viewProj, 1, GL_FALSE, glm::value_ptr(vp));
    glUniform3fv(g.mu.lightDir, 1, glm::value_ptr(f.lightDirection));
    glUniform3fv(g.mu.lightColor, 1, glm::value_ptr(f.lightColor));
    glUniform3fv(g.mu.sky, 1, glm::value_ptr(f.skyAmbient));
    glUniform3fv(g.mu.ground, 1, glm::value_ptr(f.groundAmbient));
    glUniform3fv(g.mu.cameraPos, 1, glm::value_ptr(f.cameraPosition));

    // The view keeps the engine's handedness (camera +x = screen right), which mirrors
    // the picture relative to GL's convention: outside faces come out clockwise.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    calls += g.DrawMeshes(f, false);

    glEnable(GL_BLEND);
    // One blend function for colour and alpha: a separate one for alpha (to keep the frame's
    // alpha at 1) puts a software rasteriser on its slow blending path, about a quarter of the
    // rendered frame at 540x960. The frame's alpha channel is no part of the picture: the
    // window is opaque and a screenshot is read back opaque (Display::ReadPixels).
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    calls += g.DrawCasterShadows(f);
    calls += g.DrawSprites(f.blobShadows, f, true);

    bool anyTransparent = false;
    for (const RenderBatch& b : f.batches) anyTransparent |= b.transparent;
    if (anyTransparent) {
      glUseProgram(g.meshProgram);
      glEnable(GL_CULL_FACE);
      calls += g.DrawMeshes(f, true);  // in the batches' order: farthest first
      glDisable(GL_CULL_FACE);
    }
    calls += g.DrawSprites(f.particles, f, false);
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
  }
  glBindVertexArray(0);
  calls += g.DrawOverlay(overlay, f.width, f.height);
  glDisable(GL_BLEND);
  return calls;
}

}  // namespace Engine
