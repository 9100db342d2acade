// A flat colour over everything (fades).
uniform vec4 _Color;

layout(location = 0) out vec4 fragColor;

void main() {
    fragColor = vec4(_Color.rgb * _Color.a, _Color.a);
}
