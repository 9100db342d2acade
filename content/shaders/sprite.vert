// Sprites, lines and particles: vertices in world units, turned into clip
// space by the camera's matrix.
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec3 a_emission;

uniform mat3 u_worldToClip;

out vec2 v_uv;
out vec4 v_color;
out vec3 v_emission;

void main() {
    vec3 clip = u_worldToClip * vec3(a_position, 1.0);
    gl_Position = vec4(clip.xy, 0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color;
    v_emission = a_emission;
}
